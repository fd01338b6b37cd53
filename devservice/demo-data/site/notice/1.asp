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
<h1>브림베일 사진인화 서비스에 오신 것을 환영합니다</h1>
<p>이제 프로그램에서 바로 사진을 골라 인화를 주문할 수 있습니다.</p>
</body>
</html>
