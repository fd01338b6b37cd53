<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="euc-kr">
<title>가격정보</title>
<style>
body { font-family: "NanumGothic", sans-serif; margin: 16px; color: #222; }
h1 { font-size: 18px; color: #0060c0; }
table { border-collapse: collapse; }
td, th { border: 1px solid #aaa; padding: 4px 10px; text-align: right; }

</style>
</head>
<body>
<h1>가격정보</h1>
<table>
<tr><th>크기</th><th>1장 가격</th></tr>
<tr><td>3.5x5</td><td>200원</td></tr>
<tr><td>D4</td><td>250원</td></tr>
<tr><td>4x6</td><td>250원</td></tr>
<tr><td>5x7</td><td>500원</td></tr>
<tr><td>8x10</td><td>2,000원</td></tr>
<tr><td>A4</td><td>2,000원</td></tr>
<tr><td>10x13</td><td>4,000원</td></tr>
<tr><td>10x15</td><td>5,000원</td></tr>
</table>
<p>무광과 유광 인화지의 가격은 같습니다.</p>
</body>
</html>
