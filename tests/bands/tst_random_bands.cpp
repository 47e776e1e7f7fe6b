// The band window with the random signal type: each band's coherence, random error and number
// of averages as columns after the others, low-coherence bands marked, and the CSV files with
// the same columns at the end; the periodic type's table on the same file keeps its columns.
#include "TBands.h"
#include "TFileSave.h"
#include "ui_TBands.h"
#include "ui_TFileSave.h"

#include "BandConfidence.h"
#include "ModalDriver.h"
#include "PlaneWaveNoise.h"
#include "Settings.h"
#include "WindowTestSupport.h"

#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

class RandomBandsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    Settings settings_;
    PlaneWaveNoise wave_;
    QString coherent_;     // the plane wave
    QString incoherent_;   // the same with microphone 2 on noise of its own

    // Opens the file in the processing window with the type, computes, and runs the check on
    // the band window "Полосы" opens.
    void WithBandWindow(const QString& file, int type, const std::function<void(TBands&)>& check)
    {
        settings_.impuls = type;
        TFileSave w(nullptr, file);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Button7Click();
        bool seen = false;
        OnNextModal([&](QWidget* modal) {
            if (auto* bands = qobject_cast<TBands*>(modal)) {
                seen = true;
                check(*bands);
            }
        });
        w.Button12Click();
        QVERIFY(seen);
    }

private slots:
    void initTestCase()
    {
        UseRussianLocale();
        QVERIFY(dir_.isValid());
        coherent_ = wave_.write(dir_.filePath(QStringLiteral("wave.kvnb")));
        PlaneWaveNoise incoherent = wave_;
        incoherent.incoherentX = true;
        incoherent_ = incoherent.write(dir_.filePath(QStringLiteral("incoherent.kvnb")));
        QVERIFY(!coherent_.isEmpty() && !incoherent_.isEmpty());
    }

    void init()
    {
        settings_ = DefaultSettings();
        settings_.S_Fmin = 100;
        settings_.S_Fmax = 1500;
        settings_.skorost = wave_.soundSpeed;
        settings_.lmic = {wave_.spacing, wave_.spacing, wave_.spacing};
        PublishSettings(&settings_);
        SetTestSignalFlag(false);
        UseFreshStore(dir_);
    }

    void cleanup() { ReleaseSettingsAndStore(); }

    void coherentWaveShowsItsConfidence()
    {
        WithBandWindow(coherent_, Settings::kImpulsRandom, [&](TBands& bands) {
            QTableWidget* table = bands.form()->TableBands;
            QCOMPARE(table->columnCount(), kBandColumnCount + kConfidenceColumnCount);
            QCOMPARE(table->horizontalHeaderItem(kBandColumnCount)->text(), QStringLiteral("γ² x"));
            QCOMPARE(table->horizontalHeaderItem(kBandColumnCount + 3)->text(),
                     QStringLiteral("Случ. погр. Ix, %"));
            QCOMPARE(bands.confidence().size(), bands.analysis().bands.size());
            // The bands well inside the noise: 250 ... 800 Hz.
            int inside = 0;
            for (size_t b = 0; b < bands.analysis().bands.size(); ++b) {
                const OctaveBand& band = bands.analysis().bands[b];
                if (band.nominalHz < 250 || band.nominalHz > 800)
                    continue;
                ++inside;
                const RandomBandConfidence& c = bands.confidence()[b];
                for (int a = 0; a < 3; ++a)
                    QVERIFY2(c.coherence[a] > 0.99, qPrintable(QString::number(c.coherence[a])));
                QVERIFY(c.averages > 10);
                QVERIFY(c.randomError[0] < 0.1);
                const QString shown = table->item(static_cast<int>(b), kBandColumnCount)->text();
                QVERIFY2(!shown.contains(QLatin1Char('!')), qPrintable(shown));
            }
            QVERIFY(inside >= 5);
            QVERIFY(!bands.form()->LabelCaution->text().contains(QStringLiteral("когерентность")));

            // Plain CSV: the columns at the end of the header and of every band's line.
            bands.form()->ComboCsvForm->setCurrentIndex(1);
            const QString name = dir_.filePath(QStringLiteral("bands.csv"));
            QVERIFY(bands.SaveCsv(name));
            QFile csv(name);
            QVERIFY(csv.open(QIODevice::ReadOnly));
            const QStringList lines =
                QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QVERIFY(lines[0].endsWith(QStringLiteral(",coherence_x,coherence_y,coherence_z,random_error_x,"
                                                     "random_error_y,random_error_z,averages")));
            const qsizetype columns = lines[0].count(QLatin1Char(','));
            for (const QString& line : lines)
                QCOMPARE(line.count(QLatin1Char(',')), columns);
        });
    }

    void incoherentPairIsMarked()
    {
        WithBandWindow(incoherent_, Settings::kImpulsRandom, [&](TBands& bands) {
            QTableWidget* table = bands.form()->TableBands;
            int marked = 0;
            for (size_t b = 0; b < bands.confidence().size(); ++b) {
                const RandomBandConfidence& c = bands.confidence()[b];
                if (bands.analysis().bands[b].nominalHz < 250 || bands.analysis().bands[b].nominalHz > 800)
                    continue;
                QVERIFY(c.coherence[0] < kLowCoherence && c.coherence[1] > 0.99);
                QTableWidgetItem* x = table->item(static_cast<int>(b), kBandColumnCount);
                QVERIFY2(x->text().endsWith(QStringLiteral(" !")), qPrintable(x->text()));
                QVERIFY(x->toolTip().contains(QStringLiteral("Низкая когерентность")));
                QVERIFY(!table->item(static_cast<int>(b), kBandColumnCount + 1)
                             ->text()
                             .contains(QLatin1Char('!')));
                ++marked;
            }
            QVERIFY(marked >= 5);
            QVERIFY(bands.form()->LabelCaution->text().contains(QStringLiteral("Низкая когерентность")));
        });
    }

    void periodicTableKeepsItsColumns()
    {
        WithBandWindow(coherent_, Settings::kImpulsPeriodic, [&](TBands& bands) {
            QCOMPARE(bands.form()->TableBands->columnCount(), kBandColumnCount);
            QVERIFY(bands.confidence().empty());
            bands.form()->ComboCsvForm->setCurrentIndex(1);
            const QString name = dir_.filePath(QStringLiteral("periodic.csv"));
            QVERIFY(bands.SaveCsv(name));
            QFile csv(name);
            QVERIFY(csv.open(QIODevice::ReadOnly));
            QVERIFY(!QString::fromUtf8(csv.readAll()).contains(QStringLiteral("coherence")));
        });
    }
};

QTEST_MAIN(RandomBandsTest)
#include "tst_random_bands.moc"
