<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="euc-kr">
<title>알림</title>
<link rel="stylesheet" href="/css/site.css">
</head>
<body>
<div class="top"><span class="logo">브림베일 <b>사진인화</b></span><span class="sub">고객센터 1588-0000 · 평일 09:00~18:00</span></div>
<main>
<div class="event">
<div class="big">4x6 인화 10% 할인</div>
<div class="what">12월 한 달 동안 4x6 크기 인화를 10% 할인해 드립니다.</div>
</div>
<div class="card" style="margin-top:12px">
<div class="date">기간: 2026-12-01 ~ 2026-12-31</div>
할인은 주문 금액에 자동으로 적용됩니다. 다른 할인과 함께 받을 수 있습니다.
</div>
</main>
</body>
</html>
