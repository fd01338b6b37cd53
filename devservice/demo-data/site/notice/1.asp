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
<h2 style="margin-top:0"><span class="badge">안내</span>브림베일 사진인화 서비스에 오신 것을 환영합니다</h2>
<div class="date">2026-12-01</div>
<p>이제 프로그램에서 바로 사진을 골라 인화를 주문할 수 있습니다. 폴더에서 사진을 고르고,
크기별 장수를 정한 뒤 주문하기를 누르면 사진이 전송되고 주문이 접수됩니다.</p>
<p>주문한 사진은 확인을 거쳐 인화한 뒤 2~3일 안에 받아 보실 수 있습니다.</p>
</div>
</main>
</body>
</html>
