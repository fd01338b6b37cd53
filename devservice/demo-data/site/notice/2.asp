<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="euc-kr">
<title>공지사항</title>
<style>
body { font-family: "NanumGothic", sans-serif; margin: 16px; color: #222; }
h1 { font-size: 18px; color: #0060c0; }
table { border-collapse: collapse; }
td, th { border: 1px solid #aaa; padding: 4px 10px; text-align: right; }

</style>
</head>
<body>
<h1>연말 배송 안내</h1>
<p>12월 24일까지 주문하신 사진은 연내에 도착합니다.</p>
</body>
</html>
