// The processing window's random signal type on a plane wave of broadband noise along +x: the
// third signal type and its segment fields, the per-line densities it draws, the band vectors
// integrated from them against the plane wave's p^2 / (rho c), the periodic type on the same
// file as before, and the segment lengths it refuses.
#include "TFileSave.h"
#include "ui_TFileSave.h"

#include "BandVectorsRun.h"
#include "ChartBands.h"
#include "ModalDriver.h"
#include "PlaneWaveNoise.h"
#include "RadioGroup.h"
#include "RecordingPresenter.h"
#include "Settings.h"
#include "TRaschet.h"
#include "WindowTestSupport.h"

#include <QFile>
#include <QRadioButton>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

#include <qcustomplot.h>

#include <cmath>

class RandomIntensityTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    Settings settings_;
    PlaneWaveNoise wave_;
    QString file_;

private slots:
    void initTestCase()
    {
        UseRussianLocale();
        QVERIFY(dir_.isValid());
        file_ = wave_.write(dir_.filePath(QStringLiteral("noise.kvnb")));
        QVERIFY(!file_.isEmpty());
    }

    void init()
    {
        settings_ = DefaultSettings();
        settings_.impuls = Settings::kImpulsRandom;
        settings_.S_Fmin = 100;
        settings_.S_Fmax = 1500;
        settings_.skorost = wave_.soundSpeed;
        settings_.lmic = {wave_.spacing, wave_.spacing, wave_.spacing};
        PublishSettings(&settings_);
        SetTestSignalFlag(false);
        UseFreshStore(dir_);
    }

    void cleanup() { ReleaseSettingsAndStore(); }

    void randomIsTheThirdTypeWithItsOwnFields()
    {
        settings_.impuls = Settings::kImpulsPeriodic;
        TFileSave w(nullptr, file_);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Ui::TFileSave* ui = w.form();
        const QList<QRadioButton*> types = ui->RadioGroup2->findChildren<QRadioButton*>();
        QCOMPARE(types.size(), qsizetype(3));
        QCOMPARE(types[2]->text(), QStringLiteral("Случайный"));
        QVERIFY(!ui->EditSegment->isEnabled() && !ui->EditResolution->isEnabled());
        types[2]->click();
        QCOMPARE(CurrentSettings().impuls, Settings::kImpulsRandom);
        QVERIFY(ui->EditSegment->isEnabled() && ui->EditResolution->isEnabled());
        // The two fields show each other: 8000 Hz / 2048 samples.
        QTest::keyClicks(ui->EditSegment, QStringLiteral("2048"));
        QCOMPARE(ui->EditResolution->text(), QStringLiteral("3,90625"));
        ui->EditResolution->clear();
        QTest::keyClicks(ui->EditResolution, QStringLiteral("1"));
        QCOMPARE(ui->EditSegment->text(), QStringLiteral("8192"));
        types[0]->click();
        QVERIFY(!ui->EditSegment->isEnabled());
    }

    void bandVectorsOfPlaneWaveNoise()
    {
        TFileSave w(nullptr, file_);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Button7Click();
        QVERIFY(w.view().intensityShown && w.averagedSpectra());
        // Automatic: 4 lines in the 100 Hz band (89 ... 112 Hz) at 8000 Hz take 2048 samples.
        QCOMPARE(w.averagedSpectra()->segmentLength(), 2048);
        QCOMPARE(w.chart().axisTitle(0), QStringLiteral("Ix, Вт/м**2/Гц"));
        QCOMPARE(w.form()->RadioGroup1->findChildren<QRadioButton*>()[2]->text(),
                 QStringLiteral("Вт/м**2/Гц"));
        QCOMPARE(w.chart().series(0)->data()->size(), 1024);
        QCOMPARE((w.chart().series(0)->data()->constBegin() + 100)->key, 100 * 8000.0 / 2048);

        const IntensityResult r = RunBandVectors(w);   // the shown 100 ... 1500 Hz
        const double plane = wave_.intensity(settings_.plotnost);
        const double errorDb = 10.0 * std::log10(r.I[0] / plane);
        QVERIFY2(std::abs(errorDb) < 0.3, qPrintable(QStringLiteral("Ix %1 dB off").arg(errorDb)));
        QVERIFY(std::abs(r.I[1]) < 1e-3 * plane && std::abs(r.I[2]) < 1e-3 * plane);
        QVERIFY(std::abs(r.J[0]) < 0.05 * plane);
        QVERIFY(QString::fromStdString(r.bandText)
                    .startsWith(QStringLiteral("Интегрирование спектральных плотностей")));
        // The energy densities of a plane wave: kinetic and potential alike, p^2 / (2 rho c^2) each.
        const double energy = plane / (2.0 * wave_.soundSpeed);
        QVERIFY(std::abs(r.P[1] / energy - 1.0) < 0.05);
        // The spectra's CSV file says its values are densities.
        const QString csv = dir_.filePath(QStringLiteral("densities.csv"));
        QVERIFY(w.SaveIntensityCsv(csv));
        QFile written(csv);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QStringDecoder cp1251("windows-1251");
        const QString text = cp1251.decode(written.readAll());
        QVERIFY(text.contains(QStringLiteral("Ix, Iy, Iz, Jx, Jy, Jz - размерность Вт/м^2/Гц")));
    }

    // The periodic type's result on the same file does not depend on the random type having run.
    void periodicTypeKeepsItsResult()
    {
        settings_.impuls = Settings::kImpulsPeriodic;
        TFileSave w(nullptr, file_);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Button7Click();
        QVERIFY(!w.averagedSpectra());
        QCOMPARE(w.chart().series(0)->data()->size(), w.data().halfCount());
        const IntensityResult before = RunBandVectors(w);
        w.BitBtn1Click();
        w.RadioGroup2Click(Settings::kImpulsRandom);
        w.Button7Click();
        QVERIFY(w.averagedSpectra());
        w.BitBtn1Click();
        w.RadioGroup2Click(Settings::kImpulsPeriodic);
        w.Button7Click();
        QCOMPARE(w.chart().axisTitle(0), QStringLiteral("Ix, Вт/м**2"));
        const IntensityResult after = RunBandVectors(w);
        QCOMPARE(after.I, before.I);
        QCOMPARE(after.J, before.J);
        QCOMPARE(after.bandText, before.bandText);
    }

    void refusedSegments_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QString>("says");
        QTest::addRow("longer than the stretch") << "65536"
                                                 << ""
                                                 << "длиннее участка сигнала (32000 отсчетов)";
        QTest::addRow("too fine a resolution") << ""
                                               << "0,01"
                                               << "длиннее участка сигнала";
        QTest::addRow("shorter than 16") << "8"
                                         << ""
                                         << "короче 16 отсчетов";
        QTest::addRow("not a power of two") << "1000"
                                            << ""
                                            << "степенью двойки";
        QTest::addRow("not a resolution") << ""
                                          << "abc"
                                          << "Разрешение задается";
    }

    void refusedSegments()
    {
        QFETCH(QString, segment);
        QFETCH(QString, resolution);
        QFETCH(QString, says);
        TFileSave w(nullptr, file_);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.form()->EditSegment->setText(segment);
        w.form()->EditResolution->setText(resolution);
        RecordingPresenter presenter;
        w.Button7Click();
        QCOMPARE(presenter.messages.size(), size_t(1));
        const QString text = QString::fromStdString(presenter.messages[0].text);
        QVERIFY2(text.contains(says), qPrintable(text));
        QVERIFY(!w.view().intensityShown && !w.averagedSpectra());
        QVERIFY(w.form()->Button7->isEnabled());
    }
};

QTEST_MAIN(RandomIntensityTest)
#include "tst_random_intensity.moc"
