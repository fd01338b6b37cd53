<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="euc-kr">
<title>알림</title>
<style>
body { font-family: "NanumGothic", sans-serif; margin: 16px; color: #222; }
h1 { font-size: 18px; color: #0060c0; }
table { border-collapse: collapse; }
td, th { border: 1px solid #aaa; padding: 4px 10px; text-align: right; }

</style>
</head>
<body>
<h1>알림</h1>
<p>이번 달 주문은 4x6 크기 인화를 10% 할인해 드립니다.</p>
</body>
</html>
