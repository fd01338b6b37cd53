<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="euc-kr">
<title>인화 가이드</title>
<style>
body { font-family: "NanumGothic", sans-serif; margin: 16px; color: #222; }
h1 { font-size: 18px; color: #0060c0; }
table { border-collapse: collapse; }
td, th { border: 1px solid #aaa; padding: 4px 10px; text-align: right; }

</style>
</head>
<body>
<h1>인화 가이드</h1>
<ol>
<li>왼쪽 폴더에서 사진이 있는 폴더를 고릅니다.</li>
<li>인화할 사진을 선택함에 담습니다.</li>
<li>다음 단계에서 크기별 장수와 인화 옵션을 정합니다.</li>
<li>주문하기를 누르면 사진이 전송됩니다.</li>
</ol>
<p>해상도가 낮은 사진은 큰 크기로 인화하면 흐릿하게 나올 수 있습니다.</p>
</body>
</html>
