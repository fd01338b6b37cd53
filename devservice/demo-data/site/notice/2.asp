<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="euc-kr">
<title>공지사항</title>
<link rel="stylesheet" href="/css/site.css">
</head>
<body>
<div class="top"><span class="logo">브림베일 <b>사진인화</b></span><span class="sub">고객센터 1588-0000 · 평일 09:00~18:00</span></div>
<main>
<h1>공지사항</h1>
<div class="card">
<h2 style="margin-top:0"><span class="badge">배송</span>연말 배송 안내</h2>
<div class="date">2026-12-10</div>
<p>12월 24일까지 주문하신 사진은 연내에 도착합니다. 연말에는 택배 물량이 많아
배송이 하루나 이틀 늦어질 수 있으니 여유 있게 주문해 주세요.</p>
<p>12월 31일과 1월 1일에는 인화와 발송을 쉽니다.</p>
</div>
</main>
</body>
</html>
