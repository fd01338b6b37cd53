<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="euc-kr">
<title>브림베일이란</title>
<style>
body { font-family: "NanumGothic", sans-serif; margin: 16px; color: #222; }
h1 { font-size: 18px; color: #0060c0; }
table { border-collapse: collapse; }
td, th { border: 1px solid #aaa; padding: 4px 10px; text-align: right; }

</style>
</head>
<body>
<h1>브림베일이란</h1>
<p>브림베일은 내 컴퓨터의 사진을 바로 골라 인화를 주문하는 사진인화 서비스입니다.</p>
<p>주문한 사진은 인화지에 뽑아 집으로 보내 드립니다.</p>
</body>
</html>
