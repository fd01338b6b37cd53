<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="euc-kr">
<title>주문 완료</title>
<style>
body { font-family: "NanumGothic", sans-serif; margin: 16px; color: #222; }
h1 { font-size: 18px; color: #0060c0; }
table { border-collapse: collapse; }
td, th { border: 1px solid #aaa; padding: 4px 10px; text-align: right; }

</style>
</head>
<body>
<h1>주문이 접수되었습니다</h1>
<p>전송한 사진을 확인한 뒤 인화하여 보내 드립니다.</p>
</body>
</html>
