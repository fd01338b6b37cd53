<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="euc-kr">
<title>배너</title>
<style>
body { font-family: "NanumGothic", sans-serif; margin: 16px; color: #222; }
h1 { font-size: 18px; color: #0060c0; }
table { border-collapse: collapse; }
td, th { border: 1px solid #aaa; padding: 4px 10px; text-align: right; }
body { margin: 0; } .banner { width: 396px; height: 76px; line-height: 76px; text-align: center; background: #0060c0; color: #fff; font-size: 14px; }
</style>
</head>
<body>
<div class="banner">브림베일 사진인화 &mdash; 사진을 전송하고 있습니다. 잠시만 기다려 주세요.</div>
</body>
</html>
