<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="euc-kr">
<title>브림베일이란</title>
<link rel="stylesheet" href="/css/site.css">
</head>
<body>
<div class="top"><span class="logo">브림베일 <b>사진인화</b></span><span class="sub">고객센터 1588-0000 · 평일 09:00~18:00</span></div>
<main>
<h1>브림베일이란</h1>
<div class="card">
<p>브림베일은 내 컴퓨터의 사진을 바로 골라 인화를 주문하는 사진인화 서비스입니다.
사진을 웹에 먼저 올릴 필요 없이, 프로그램에서 고른 사진만 전송됩니다.</p>
<p>주문한 사진은 전문 인화기로 인화지에 뽑아 집으로 보내 드립니다.</p>
</div>
<div class="card menu">
<a href="/guide/howto.asp">인화 가이드 보기</a>
<a href="/Service/BrimvalesterApp/priceinfo.asp">가격정보 보기</a>
</div>
</main>
</body>
</html>
