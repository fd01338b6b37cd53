// A picture of a kind no built-in decoder takes (PPM here), named like a photo, gets a thumbnail
// once the Qt decoder is installed.
#include <QBuffer>
#include <QImage>
#include <QTest>

#include "client/imaging/bmp_image.h"
#include "client/library/thumbnail.h"
#include "client/library/ui/qt_image_decoder.h"
#include "support/test_support.h"

class TestQtImageDecoder : public QObject {
  Q_OBJECT
 private slots:
  void otherKindNamedLikeAPhoto() {
    brimvale::testing::TempDir dir;
    const QString path = QString::fromStdString((dir / "scan.jpg").string());
    QImage ppm(240, 120, QImage::Format_RGB32);
    ppm.fill(QColor(200, 30, 40));
    QVERIFY(ppm.save(path, "PPM"));

    brimvale::PhotoItem r;
    QVERIFY(!brimvale::ThumbnailMaker().Make(path.toStdString(), r, {}));

    const brimvale::ThumbnailMaker maker(brimvale::ThumbnailCache(""), brimvale::QtImageDecoder());
    QVERIFY(maker.Make(path.toStdString(), r, {}));
    QCOMPARE(r.ResolutionText, std::string("240x120"));
    brimvale::Image thumb;
    QVERIFY(brimvale::DecodeBmp(r.ThumbStream.data(), r.ThumbStream.size(), thumb));
    QCOMPARE(thumb.width, 100);
    QCOMPARE(thumb.height, 50);
    QCOMPARE(int(thumb.Row(25)[2 + 4 * 50]), 200);  // red, in B G R A order
  }
};

QTEST_GUILESS_MAIN(TestQtImageDecoder)
#include "test_qt_image_decoder.moc"
