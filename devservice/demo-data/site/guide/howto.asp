<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="euc-kr">
<title>인화 가이드</title>
<link rel="stylesheet" href="/css/site.css">
</head>
<body>
<div class="top"><span class="logo">브림베일 <b>사진인화</b></span><span class="sub">고객센터 1588-0000 · 평일 09:00~18:00</span></div>
<main>
<h1>인화 가이드</h1>
<div class="card">
<ol class="steps">
<li>왼쪽 폴더에서 사진이 있는 폴더를 고릅니다.</li>
<li>인화할 사진을 아래 선택함에 담습니다. 두 번 누르면 사진을 편집할 수 있습니다.</li>
<li><b>인화주문하기</b>를 누르고, 사진마다 크기별 장수와 인화 옵션을 정합니다.</li>
<li><b>주문하기</b>를 누르면 사진이 전송되고 주문이 접수됩니다.</li>
</ol>
</div>
<p class="note">해상도가 낮은 사진은 큰 크기로 인화하면 흐릿하게 나올 수 있습니다.
사진 아래의 표시로 권장 크기를 확인하세요.</p>
</main>
</body>
</html>
