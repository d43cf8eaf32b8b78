// Chinese captions must render as text, not boxes: the style sheet names
// "Microsoft YaHei", which a font alias maps to an installed CJK font.
#include "GuiTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

namespace {
// Every character of a handful of the program's captions.
const char kCaptions[] = "设备运行中，请等待停止运行确认取消提示实时运行数据剩余纸张数量：功率折线图解键合设备结构图";
}  // namespace

class ChineseFontTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(Zazozarev); }

    void simplifiedChineseFontInstalled()
    {
        const QStringList families = QFontDatabase().families(QFontDatabase::SimplifiedChinese);
        QVERIFY2(!families.isEmpty(), "no font for Simplified Chinese is available to Qt (fonts-wqy-microhei)");
    }

    // The family of the style sheet resolves to a font that has the glyphs.
    void styleSheetFamilyHasTheGlyphs()
    {
        QFile sheet(QStringLiteral(":/Zazozarev/style/global.qss"));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
        QLabel label(QString::fromUtf8(kCaptions));
        label.ensurePolished();
        QCOMPARE(label.font().family(), QStringLiteral("Microsoft YaHei"));

        const QString resolved = QFontInfo(label.font()).family();
        const QStringList chinese = QFontDatabase().families(QFontDatabase::SimplifiedChinese);
        QVERIFY2(chinese.contains(resolved),
                 qPrintable(QStringLiteral("\"Microsoft YaHei\" resolves to %1, which has no Simplified Chinese; "
                                           "is the fontconfig alias of scripts/install-deps.sh installed?")
                                .arg(resolved)));
        const QFontMetrics metrics(label.font());
        for (const QChar c : QString::fromUtf8(kCaptions))
            QVERIFY2(metrics.inFont(c), qPrintable(QStringLiteral("no glyph for %1 in %2").arg(c).arg(resolved)));
    }

    // A caption painted in that font leaves ink, and different characters
    // leave different ink (boxes would all look alike).
    void captionsPaintDistinctGlyphs()
    {
        QFont font(QStringLiteral("Microsoft YaHei"));
        font.setPixelSize(32);
        auto paint = [&](const QString &text) {
            QImage image(48, 48, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(image.rect(), Qt::AlignCenter, text);
            return image;
        };
        const QImage first = paint(QString::fromUtf8("设"));
        const QImage second = paint(QString::fromUtf8("备"));
        int ink = 0;
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x)
                if (qGray(first.pixel(x, y)) < 128)
                    ++ink;
        QVERIFY(ink > 20);
        QVERIFY(first != second);
    }
};

QTEST_MAIN(ChineseFontTest)
#include "ChineseFontTest.moc"
