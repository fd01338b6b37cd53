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
<div class="big">인화 전에 확인하세요</div>
<div class="what">사진 아래의 [미리보기]에서 크기별로 인화되는 영역을 볼 수 있습니다.</div>
</div>
<div class="card" style="margin-top:12px">
인화지풀로 주문하시면 사진의 가로/세로 비율에 따라 일부가 잘려서 인화될 수 있습니다.
잘리지 않게 하려면 인화 옵션에서 이미지풀을 고르세요.
</div>
</main>
</body>
</html>
