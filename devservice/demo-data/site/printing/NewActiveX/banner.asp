<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="euc-kr">
<title>배너</title>
<link rel="stylesheet" href="/css/site.css">
<style>
body { margin: 0; background: transparent; overflow: hidden; }
.banner { width: 396px; height: 76px; border-radius: 4px; display: flex; align-items: center; gap: 12px; padding: 0 14px;
  background: linear-gradient(135deg, #1f5fa8, #3b8ed8); color: #fff; }
.banner .big { font-size: 20px; font-weight: bold; color: #ffd400; white-space: nowrap; }
.banner .what { font-size: 12px; line-height: 1.4; }
</style>
</head>
<body>
<div class="banner"><span class="big">전송 중</span><span class="what">주문하신 사진을 한 장씩 전송하고 있습니다.<br>전송이 끝날 때까지 잠시만 기다려 주세요.</span></div>
</body>
</html>
