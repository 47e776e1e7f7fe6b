// The probe window: a coupler recording measured in the background fills the table, a probe file
// read back equal after a save, the current probe filed in the store, and a bad file refused
// with a message and nothing changed.
#include "TProbe.h"
#include "ui_TProbe.h"

#include "Language.h"
#include "ProbeCouplerNoise.h"
#include "ProbeFile.h"
#include "RecordingPresenter.h"
#include "SampleGen.h"
#include "WindowTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

constexpr double kRate = 16000.0;
constexpr double kPhaseDeg = 0.2;
constexpr double kSpacing = 0.012;
constexpr double kPascalPerStep = 0.1220703125;   // a segment's fixed factor

// Three bands of one pair each, one without an index.
ProbeCalibration SmallProbe()
{
    ProbeCalibration p;
    p.spacings = {0.012, 0.012, 0.025};
    p.date = "2026-12-12T12:00:00Z";
    p.source = "coupler.kvnb";
    const double nominal[3] = {50.0, 63.0, 80.0};
    const double mid[3] = {50.11872336272722, 63.09573444801933, 79.43282347242815};
    for (size_t a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            ProbeBandCalibration band;
            band.nominalHz = nominal[b];
            band.midHz = mid[b];
            if (!(a == 2 && b == 1))
                band.residualIndexDb = 10.0 + 3.0 * static_cast<double>(a) + b;
            band.residualSign = -1;
            band.phaseDeg = 0.125 * static_cast<double>(a + 1);
            band.coherence = 0.999;
            p.pairs[a].push_back(band);
        }
    return p;
}

bool Same(const ProbeCalibration& x, const ProbeCalibration& y)
{
    if (x.spacings != y.spacings || x.date != y.date || x.source != y.source)
        return false;
    for (size_t a = 0; a < 3; ++a) {
        if (x.pairs[a].size() != y.pairs[a].size())
            return false;
        for (size_t b = 0; b < x.pairs[a].size(); ++b) {
            const ProbeBandCalibration &p = x.pairs[a][b], &q = y.pairs[a][b];
            if (p.nominalHz != q.nominalHz || p.midHz != q.midHz || p.residualIndexDb != q.residualIndexDb ||
                p.residualSign != q.residualSign || p.phaseDeg != q.phaseDeg || p.coherence != q.coherence)
                return false;
        }
    }
    return true;
}

void WriteText(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}   // namespace

class ProbeWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    Settings settings_;

    QString path(const char* name) const { return dir_.filePath(QLatin1String(name)); }
    QString cell(TProbe& w, int row, int column) const
    {
        const QTableWidgetItem* item = w.form()->TableBands->item(row, column);
        return item ? item->text() : QString();
    }

private slots:
    void initTestCase()
    {
        UseRussianLocale();
        QVERIFY(dir_.isValid());
    }

    void init()
    {
        UseFreshStore(dir_);
        settings_ = DefaultSettings();
        settings_.lmic = {kSpacing, kSpacing, kSpacing};
        PublishSettings(&settings_);
    }

    void cleanup()
    {
        InstallLanguage(UiLanguage::Russian);
        ReleaseSettingsAndStore();
    }

    // Open → the table; save → the same probe back; current → the store names the file and a new
    // window opens on it; reset → none.
    void openSaveAndMakeCurrent()
    {
        const ProbeCalibration probe = SmallProbe();
        WriteText(path("small.json"), QByteArray::fromStdString(ProbeToJson(probe)));
        TProbe w(nullptr);
        QVERIFY(!w.probe());
        QVERIFY(!w.form()->ButtonMakeCurrent->isEnabled());
        QVERIFY(w.OpenProbe(path("small.json")));
        QCOMPARE(w.form()->TableBands->rowCount(), 3);
        QCOMPARE(cell(w, 0, 0), QStringLiteral("50"));
        QCOMPARE(cell(w, 2, 0), QStringLiteral("80"));
        QCOMPARE(cell(w, 1, 1), QStringLiteral("11,0"));    // X, 63 Hz
        QCOMPARE(cell(w, 2, 4), QStringLiteral("15,0"));    // Y, 80 Hz
        QCOMPARE(cell(w, 1, 7), QStringLiteral("—"));       // Z, 63 Hz: no index
        QCOMPARE(cell(w, 1, 8), QStringLiteral("0,375"));   // but its phase
        QCOMPARE(cell(w, 0, 9), QStringLiteral("0,999"));
        QCOMPARE(w.form()->ChartResidual->graphCount(), 3);

        {
            RecordingPresenter presenter;   // no question: the file is new
            QVERIFY(w.SaveProbe(path("saved.json")));
        }
        ProbeCalibration back;
        QCOMPARE(QString::fromStdString(ReadProbeFile(path("saved.json").toStdString(), back)), QString());
        QVERIFY(Same(back, probe));
        QCOMPARE(w.probeFile(), path("saved.json"));

        QVERIFY(w.MakeCurrent());
        QCOMPARE(QString::fromStdString(settings_.probeFile), path("saved.json"));
        QCOMPARE(SettingsStore().ReadText(QStringLiteral("Probe"), QStringLiteral("File"), QString()),
                 path("saved.json"));
        QVERIFY(w.form()->LabelCurrent->text().contains(QStringLiteral("saved.json")));
        Settings loaded;
        (void)LoadSettings(loaded);
        QCOMPARE(QString::fromStdString(loaded.probeFile), path("saved.json"));
        {
            TProbe again(nullptr);
            QVERIFY(again.probe() && Same(*again.probe(), probe));
        }

        w.ResetCurrent();
        QVERIFY(settings_.probeFile.empty());
        QCOMPARE(
            SettingsStore().ReadText(QStringLiteral("Probe"), QStringLiteral("File"), QStringLiteral("?")),
            QString());
        QVERIFY(!w.form()->ButtonReset->isEnabled());
    }

    // A probe not saved yet cannot be made current; bad files are refused with a message and
    // the shown probe stays; a current probe that cannot be read is said.
    void refusals()
    {
        WriteText(path("good.json"), QByteArray::fromStdString(ProbeToJson(SmallProbe())));
        WriteText(path("bad.json"), QByteArrayLiteral("{\"kind\": \"sonorix-probe\", \"version\": 1}"));
        WriteText(path("notjson.json"), QByteArrayLiteral("noise"));
        TProbe w(nullptr);
        QVERIFY(w.OpenProbe(path("good.json")));
        for (const char* name : {"bad.json", "notjson.json", "missing.json"}) {
            RecordingPresenter presenter;
            QVERIFY(!w.OpenProbe(path(name)));
            QCOMPARE(presenter.messages.size(), size_t{1});
            QVERIFY(QString::fromStdString(presenter.messages[0].text).contains(QLatin1String(name)));
            QCOMPARE(w.probeFile(), path("good.json"));
            QCOMPARE(w.form()->TableBands->rowCount(), 3);
        }

        settings_.probeFile = path("bad.json").toStdString();
        TProbe shown(nullptr);
        QVERIFY(!shown.probe());
        QVERIFY(shown.form()->LabelCurrent->text().startsWith(QStringLiteral("Текущий зонд не прочитан")));
    }

    // A coupler recording, microphone 1 leading by 0.2°: p^2 / I_r = rho c k dr / sin(phi), so the
    // X pair's index is 10 lg(k dr / sin phi) + 10 lg(rho c / 400), 400 = (2e-5)^2 / 1e-12 being
    // the reference levels' ratio (a closed form, not the routine's sums).
    void measureCoupler()
    {
        const coupler_noise::Field field =
            coupler_noise::Simulate(64000, kRate, 1e-4, 20.0, coupler_noise::Coupler(kPhaseDeg), 1e-12);
        std::array<std::vector<double>, 6> steps;
        for (size_t c = 0; c < 6; ++c) {
            steps[c] = field[c];
            for (double& v : steps[c])
                v /= kPascalPerStep;
        }
        std::string error;
        QVERIFY2(WriteBytes(path("coupler.kvnb").toStdString(),
                            SegmentFileContents(static_cast<uint32_t>(kRate), field[0].size() / kRate,
                                                {50, 50, 50, 50, 50, 50}, steps),
                            &error),
                 error.c_str());
        TProbe w(nullptr);
        w.show();
        RecordingPresenter presenter;
        QVERIFY(w.Measure(path("coupler.kvnb")));
        QVERIFY(presenter.messages.empty());
        QVERIFY(w.probe());
        QVERIFY(w.probeFile().isEmpty());
        QVERIFY(w.form()->TableBands->rowCount() >= 20);
        QCOMPARE(cell(w, 0, 0), QStringLiteral("50"));
        // X at 1 kHz.
        const ProbeCalibration& probe = *w.probe();
        for (const ProbeBandCalibration& band : probe.pairs[0])
            if (band.nominalHz == 1000.0) {
                const double k = 2.0 * M_PI * band.midHz / settings_.skorost;
                const double expected = 10.0 * std::log10(k * kSpacing / std::sin(kPhaseDeg * M_PI / 180.0)) +
                                        10.0 * std::log10(settings_.plotnost * settings_.skorost / 400.0);
                QVERIFY(band.residualIndexDb);
                QVERIFY2(
                    std::abs(*band.residualIndexDb - expected) < 0.2,
                    qPrintable(QStringLiteral("%1 against %2").arg(*band.residualIndexDb).arg(expected)));
                QCOMPARE(band.residualSign, -1);
            }
        // Not saved yet: it cannot be made current.
        QVERIFY(!w.MakeCurrent());
        QCOMPARE(presenter.messages.size(), size_t{1});
        QVERIFY(settings_.probeFile.empty());

        // Pictures of the window for a look by eye, when a folder for them is named.
        const QString shots = qEnvironmentVariable("SONORIX_PROBE_SHOTS");
        if (!shots.isEmpty()) {
            w.resize(1000, 760);
            QTest::qWait(50);
            w.grab().save(QDir(shots).filePath(QStringLiteral("probe_ru.png")));
            QVERIFY(InstallLanguage(UiLanguage::English));
            TProbe english(nullptr);
            english.resize(1000, 760);
            english.show();
            QVERIFY(english.Measure(path("coupler.kvnb")));
            QTest::qWait(50);
            english.grab().save(QDir(shots).filePath(QStringLiteral("probe_en.png")));
        }
    }
};

QTEST_MAIN(ProbeWindowTest)
#include "tst_tprobe.moc"
