<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="euc-kr">
<title>주문 완료</title>
<link rel="stylesheet" href="/css/site.css">
</head>
<body>
<div class="top"><span class="logo">브림베일 <b>사진인화</b></span><span class="sub">고객센터 1588-0000 · 평일 09:00~18:00</span></div>
<main>
<h1>주문이 접수되었습니다</h1>
<div class="card">전송한 사진을 확인한 뒤 인화하여 보내 드립니다. 주문 내역은 이 페이지에서 언제든 확인할 수 있습니다.</div>
</main>
</body>
</html>
