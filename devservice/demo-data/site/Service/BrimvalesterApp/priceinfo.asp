<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="euc-kr">
<title>가격정보</title>
<link rel="stylesheet" href="/css/site.css">
</head>
<body>
<div class="top"><span class="logo">브림베일 <b>사진인화</b></span><span class="sub">고객센터 1588-0000 · 평일 09:00~18:00</span></div>
<main>
<h1>가격정보</h1>
<table class="price">
<tr><th>인화 크기</th><th>크기 (cm)</th><th>1장 가격</th></tr>
<tr><td>3.5x5</td><td>8.9 x 12.7</td><td class="won">200원</td></tr>
<tr><td>D4</td><td>10.2 x 13.5</td><td class="won">250원</td></tr>
<tr><td>4x6</td><td>10.2 x 15.2</td><td class="won">250원</td></tr>
<tr><td>5x7</td><td>12.7 x 17.8</td><td class="won">500원</td></tr>
<tr><td>8x10</td><td>20.3 x 25.4</td><td class="won">2,000원</td></tr>
<tr><td>A4</td><td>21.0 x 29.7</td><td class="won">2,000원</td></tr>
<tr><td>10x13</td><td>25.4 x 33.0</td><td class="won">4,000원</td></tr>
<tr><td>10x15</td><td>25.4 x 38.1</td><td class="won">5,000원</td></tr>
</table>
<h2>알아 두세요</h2>
<ul class="note">
<li>유광과 무광 인화지의 가격은 같습니다. 테두리(유테)와 밝기 보정은 무료입니다.</li>
<li>주문 금액이 20,000원 이상이면 배송비가 무료이며, 그 미만은 2,500원입니다.</li>
<li>제주 및 도서 산간 지역은 3,000원의 추가 배송비가 있습니다.</li>
</ul>
</main>
</body>
</html>
