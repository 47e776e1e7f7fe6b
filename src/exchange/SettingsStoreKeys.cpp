// The settings record in the store: what the program loads at start, with the repairs of
// impossible values, and the keys each window writes.
#include "SettingsStore.h"

#include "AudioFile.h"
#include "ProbeFile.h"
#include "SettingLimits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {
const QString kDemo = QStringLiteral("Demo");
const QString kMag = QStringLiteral("Mag");
const QString kChs = QStringLiteral("Chs");
const QString kSav = QStringLiteral("Sav");
const QString kProbe = QStringLiteral("Probe");

QString indexed(const char* name, int n)
{
    return QLatin1String(name) + QString::number(n);
}

// Sensitivity j is filed under the logical channel its recording slot feeds.
QString chuvKey(const Settings& s, int j)
{
    return indexed("Chuv", s.Chs[j] + 1);
}

bool isPermutation(const std::array<int32_t, 6>& order)
{
    std::array<bool, 6> seen{};
    for (const int32_t channel : order) {
        if (channel < 0 || channel > 5 || seen[static_cast<size_t>(channel)])
            return false;
        seen[static_cast<size_t>(channel)] = true;
    }
    return true;
}

// The stored channel order; a key that is there but holds no integer (a word, a number too
// large for one) reads as -1, an impossible channel, so that it is refused and named like an
// out-of-range one rather than silently taken for its default.
std::array<int32_t, 6> storedChannelOrder(const SettingsStore& st)
{
    std::array<int32_t, 6> order{};
    for (int n = 1; n <= 6; ++n) {
        const QString key = indexed("Chs", n);
        order[static_cast<size_t>(n - 1)] = st.Contains(kChs, key) ? st.ReadInteger(kChs, key, -1) : n - 1;
    }
    return order;
}
}   // namespace

StoreLoadReport LoadSettings(Settings& s)
{
    const Settings def = DefaultSettings();
    SettingsStore st;
    StoreLoadReport report;
    report.unreadable = st.UnreadableReason();

    // A constant that is there but is no number is as impossible as one out of range: it is
    // read as NaN (or an impossible code) so that the range check below refuses and names it.
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    const auto constant = [&](const QString& section, const QString& key, double fallback) {
        return st.Contains(section, key) ? st.ReadFloat(section, key, notANumber) : fallback;
    };

    s.type_sig = st.ReadInteger(kDemo, "type_sig", def.type_sig);
    s.freq_sig = st.ReadInteger(kDemo, "freq_sig", def.freq_sig);
    s.ampl_sig = st.ReadInteger(kDemo, "ampl_sig", def.ampl_sig);
    s.FI_Z = st.ReadInteger(kDemo, "FI_Z", def.FI_Z);
    s.FI_X = st.ReadInteger(kDemo, "FI_X", def.FI_X);
    s.ampl_noise_sig = st.ReadInteger(kDemo, "ampl_noise_sig", def.ampl_noise_sig);
    s.freq_ocifr = st.ReadInteger(kDemo, "freq_ocifr", def.freq_ocifr);
    s.dlit = st.ReadInteger(kDemo, "dlit", def.dlit);

    s.LCADR = st.ReadInteger(kMag, "LCADR", def.LCADR);
    s.PA_OR_VOLT = st.ReadInteger(kMag, "PA_OR_VOLT", def.PA_OR_VOLT);
    s.Fmin = st.ReadInteger(kMag, "Fmin", def.Fmin);
    s.Fmax = st.ReadInteger(kMag, "Fmax", def.Fmax);
    s.FOrder = st.ReadInteger(kMag, "FOrder", def.FOrder);
    s.prorezM = st.ReadInteger(kMag, "prorezM", def.prorezM);
    s.zader = st.ReadInteger(kMag, "zader", def.zader);
    s.NULL_ADC = st.Contains(kMag, "NULL_ADC") ? st.ReadInteger(kMag, "NULL_ADC", -1) : def.NULL_ADC;

    s.Chs = storedChannelOrder(st);
    // The reader indexes its channels through the map, and the sensitivity keys are numbered
    // through it: anything but a permutation of 0 ... 5 gives way to the default order.
    if (!isPermutation(s.Chs)) {
        for (int n = 1; n <= 6; ++n) {
            if (s.Chs[n - 1] != def.Chs[n - 1])
                report.refused.push_back("Chs" + std::to_string(n));
        }
        s.Chs = def.Chs;
    }

    for (int j = 1; j <= 6; ++j) {
        const int i = j - 1;
        s.G_Auto[i] = st.ReadBool(kMag, indexed("G_Auto", j), def.G_Auto[i]);
        s.G_Max[i] = static_cast<float>(st.ReadFloat(kMag, indexed("G_Max", j), def.G_Max[i]));
        s.G_Min[i] = static_cast<float>(st.ReadFloat(kMag, indexed("G_Min", j), def.G_Min[i]));
        s.G_Setka[i] = st.ReadBool(kMag, indexed("G_Setka", j), def.G_Setka[i]);
        s.G_Color[i] = st.ReadInteger(kMag, indexed("G_Color", j), def.G_Color[i]);
        s.G_Tol[i] = st.ReadInteger(kMag, indexed("G_Tol", j), def.G_Tol[i]);
        s.G_Vis[i] = st.ReadBool(kMag, indexed("G_Vis", j), def.G_Vis[i]);
        s.Chuv[i] = constant(kMag, chuvKey(s, i), def.Chuv[i]);
    }

    s.S_PA_OR_VOLT = st.ReadInteger(kSav, "S_PA_OR_VOLT", def.S_PA_OR_VOLT);
    s.plotnost = constant(kSav, "plotnost", def.plotnost);
    s.VOLT = constant(kSav, "VOLT", def.VOLT);
    s.skorost = constant(kSav, "skorost", def.skorost);
    for (int n = 1; n <= 3; ++n)
        s.lmic[n - 1] = constant(kSav, indexed("lmic", n), def.lmic[n - 1]);
    s.S_Fmin = st.ReadInteger(kSav, "S_Fmin", def.S_Fmin);
    s.S_Fmax = st.ReadInteger(kSav, "S_Fmax", def.S_Fmax);
    // Older stores hold the type as a flag (any true or false spelling); 2 is the random type.
    if (st.ReadInteger(kSav, "impuls", -1) == Settings::kImpulsRandom)
        s.impuls = Settings::kImpulsRandom;
    else
        s.impuls = st.ReadBool(kSav, "impuls", true) ? Settings::kImpulsPeriodic : Settings::kImpulsImpulse;
    s.I_PO_CHUV = st.ReadBool(kSav, "I_PO_CHUV", def.I_PO_CHUV);
    s.probeFile =
        st.ReadText(kProbe, QStringLiteral("File"), QString::fromStdString(def.probeFile)).toStdString();

    // Sensitivities are named as the file names them, through the channel order.
    for (const std::string& key : RepairConstants(s)) {
        if (key.rfind("Chuv", 0) == 0 && key.size() == 5)
            report.refused.push_back(chuvKey(s, key[4] - '1').toStdString());
        else
            report.refused.push_back(key);
    }
    return report;
}

StoreStatus SaveMainCloseSettings(const Settings& s)
{
    SettingsStore st;
    st.WriteInteger(kMag, "LCADR", s.LCADR);
    st.WriteInteger(kMag, "PA_OR_VOLT", s.PA_OR_VOLT);
    st.WriteInteger(kMag, "Fmin", s.Fmin);
    st.WriteInteger(kMag, "Fmax", s.Fmax);
    st.WriteInteger(kMag, "FOrder", s.FOrder);
    st.WriteInteger(kMag, "prorezM", s.prorezM);
    st.WriteInteger(kMag, "zader", s.zader);
    st.WriteInteger(kMag, "NULL_ADC", s.NULL_ADC);
    for (int j = 1; j <= 6; ++j)
        st.WriteBool(kMag, indexed("G_Vis", j), s.G_Vis[j - 1]);

    st.WriteInteger(kSav, "S_PA_OR_VOLT", s.S_PA_OR_VOLT);
    st.WriteInteger(kSav, "S_Fmin", s.S_Fmin);
    st.WriteInteger(kSav, "S_Fmax", s.S_Fmax);
    st.WriteInteger(kSav, "impuls", s.impuls);

    st.WriteInteger(kDemo, "type_sig", s.type_sig);
    st.WriteInteger(kDemo, "freq_sig", s.freq_sig);
    st.WriteInteger(kDemo, "ampl_sig", s.ampl_sig);
    st.WriteInteger(kDemo, "FI_Z", s.FI_Z);
    st.WriteInteger(kDemo, "FI_X", s.FI_X);
    st.WriteInteger(kDemo, "ampl_noise_sig", s.ampl_noise_sig);
    st.WriteInteger(kDemo, "freq_ocifr", s.freq_ocifr);
    st.WriteInteger(kDemo, "dlit", s.dlit);
    return st.Save();
}

StoreStatus SaveSettingsDialogKeys(const Settings& s)
{
    SettingsStore st;
    st.WriteFloat(kSav, "plotnost", s.plotnost);
    st.WriteFloat(kSav, "VOLT", s.VOLT);
    st.WriteFloat(kSav, "skorost", s.skorost);
    for (int n = 1; n <= 3; ++n)
        st.WriteFloat(kSav, indexed("lmic", n), s.lmic[n - 1]);
    st.WriteInteger(kMag, "prorezM", s.prorezM);
    st.WriteInteger(kMag, "LCADR", s.LCADR);
    for (int j = 0; j < 6; ++j)
        st.WriteFloat(kMag, chuvKey(s, j), s.Chuv[j]);
    st.WriteInteger(kMag, "NULL_ADC", s.NULL_ADC);
    st.WriteBool(kSav, "I_PO_CHUV", s.I_PO_CHUV);
    return st.Save();
}

StoreStatus SaveChannelOrderKeys(const Settings& s)
{
    // The sensitivity keys are numbered through the order, so they are filed again under the
    // new numbers in the same write: each sensitivity stays with the element the user gave it
    // to, and a store that holds the new order never holds the old numbering.
    SettingsStore st;
    for (int n = 1; n <= 6; ++n)
        st.WriteInteger(kChs, indexed("Chs", n), s.Chs[n - 1]);
    for (int j = 0; j < 6; ++j)
        st.WriteFloat(kMag, chuvKey(s, j), s.Chuv[j]);
    return st.Save();
}

StoreStatus SaveProbeFile(const Settings& s)
{
    SettingsStore st;
    st.WriteText(kProbe, QStringLiteral("File"), QString::fromStdString(s.probeFile));
    return st.Save();
}

CurrentProbe ReadCurrentProbe(const Settings& s)
{
    CurrentProbe current;
    if (s.probeFile.empty())
        return current;
    ProbeCalibration probe;
    const std::string error = ReadProbeFile(s.probeFile, probe);
    if (error.empty())
        current.probe = std::move(probe);
    else
        current.error = QStringLiteral("%1: %2").arg(
            QDir::toNativeSeparators(QString::fromStdString(s.probeFile)), QString::fromStdString(error));
    return current;
}

StoreStatus SaveChartAppearance(const Settings& s, int chart)
{
    if (chart < 0 || chart > 5)
        return {};
    const int j = chart + 1;
    SettingsStore st;
    st.WriteBool(kMag, indexed("G_Auto", j), s.G_Auto[chart]);
    // The single-precision value, widened: what the chart actually uses.
    st.WriteFloat(kMag, indexed("G_Max", j), static_cast<double>(s.G_Max[chart]));
    st.WriteFloat(kMag, indexed("G_Min", j), static_cast<double>(s.G_Min[chart]));
    st.WriteBool(kMag, indexed("G_Setka", j), s.G_Setka[chart]);
    st.WriteInteger(kMag, indexed("G_Color", j), s.G_Color[chart]);
    st.WriteInteger(kMag, indexed("G_Tol", j), s.G_Tol[chart]);
    return st.Save();
}

StoreStatus SaveMicrophoneSensitivities(const std::vector<MicrophoneSensitivity>& values)
{
    // The key numbers go through the channel order, which another program may change: it is
    // read under the lock the write holds.
    SettingsStore st(SettingsStore::LockNow::Yes);
    Settings s = DefaultSettings();
    s.Chs = storedChannelOrder(st);
    if (!isPermutation(s.Chs))
        return {QCoreApplication::translate("SettingsStore",
                                            "порядок каналов в файле настроек недопустим (Chs1 ... Chs6)")};
    for (const MicrophoneSensitivity& v : values) {
        if (v.microphone < 0 || v.microphone > 5)
            continue;
        const int element = s.Chs[static_cast<size_t>(v.microphone)];
        st.WriteFloat(kMag, chuvKey(s, element), v.sensitivity);
    }
    return st.Save();
}

AudioPlan StoredAudioPlan(const QString& path)
{
    AudioPlan plan;
    AudioFileInfo info;
    if (!ReadAudioInfo(QFile::encodeName(path).toStdString(), info).ok())
        return plan;
    const SettingsStore store;
    const QString section = QStringLiteral("AudioFiles");
    for (int m = 0; m < 6; ++m) {
        const int stored =
            store.ReadInteger(section, QStringLiteral("Map%1_%2").arg(info.channels).arg(m + 1), m + 1) - 1;
        plan.map[static_cast<size_t>(m)] = stored >= 0 && stored < info.channels ? stored : m;
    }
    const double scale =
        store.ReadFloat(section, QStringLiteral("FullScale_") + QFileInfo(path).suffix().toLower(), 1.0);
    plan.fullScale = std::isfinite(scale) && scale > 0 ? scale : 1.0;
    return plan;
}
