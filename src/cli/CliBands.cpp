// bands: the octave or one-third-octave bands of each segment's intensity spectra (or of the
// test signal's), one CSV row per file and band or a JSON object per file.
#include "CliBandInput.h"
#include "CliDemo.h"
#include "CliJson.h"

#include "OctaveBandText.h"
#include "OctaveBands.h"
#include "ResultMath.h"
#include "Windows.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>

namespace {

const char kBandsHelp[] =
    "Usage: sonorix-cli bands (SEG.kvnb... | --demo [test-signal options])\n"
    "                         [--fraction 1|3] [--band LO:HI] [--fd-correction]\n"
    "                         [--residual-index DB | --probe PROBE.json [--phase-correct]]\n"
    "                         [--signal impulse|periodic|random] [--window NAME]\n"
    "                         [--resolution HZ | --segment N] [--slices M]\n"
    "                         [--json | --locale[=NAME]] [constants]\n"
    "For each segment: the intensity spectra of the processing window (as the intensity command\n"
    "computes them) summed over octave or one-third-octave bands, with the band levels and the\n"
    "direction of the active intensity. One CSV row per file and band on standard output, then\n"
    "a row of the total over the bands and one of the A-weighted total:\n"
    "  file,fraction,nominal,lower,centre,upper,Ix,Iy,Iz,I_mod,L_I,L_p,PI_index,Jx,Jy,Jz,J_mod,\n"
    "  Kx,Ky,Kz,Px,Py,Pz,angle_x,angle_y,angle_z,valid,warnings[,...],azimuth,elevation\n"
    "where nominal is the band's name (31.5, 1000, ...; \"total\" and \"total_A\" for the totals),\n"
    "lower, centre, upper its exact edges and mid frequency in Hz, L_I = 10 lg(|I| / 1e-12 W/m^2),\n"
    "L_p = 10 lg(p^2 / (2e-5 Pa)^2) and PI_index = L_p - L_I in dB (an empty field where the\n"
    "quantity is zero), the angles those of I as the intensity command gives them, valid false\n"
    "where the band's figures are doubtful and warnings why. The last two columns (after the\n"
    "random type's, see below) and the JSON members \"azimuth\" and \"elevation\" say where I\n"
    "goes: atan2(Iy, Ix) in -180 ... 180 degrees from +x towards +y and asin(Iz / I_mod) in\n"
    "-90 ... 90; empty (null) where I is zero.\n"
    "  --fraction N      1 octave bands, 3 one-third-octave bands (the default)\n"
    "  --band LO:HI      the bands whose nominal mid frequency lies in LO ... HI Hz;\n"
    "                    default: every band the spectrum holds\n"
    "  --fd-correction   undo the finite difference's loss in a plane wave along each axis\n"
    "                    (k*dr / sin(k*dr), where k*dr < pi/2)\n"
    "  --residual-index DB\n"
    "                    the probe's pressure-residual intensity index; a band whose\n"
    "                    PI_index exceeds it less 7 dB is doubtful\n"
    "  --probe FILE      the index per pair and band from the probe's own file (probe-check\n"
    "                    --write): a band takes the least of its pairs', and a band the file\n"
    "                    does not hold, or holds without an index, is not checked. With\n"
    "                    --residual-index as well, the probe file wins. --json then names the\n"
    "                    file (\"probe\": file, source, date) and gives each band the\n"
    "                    residual_index used\n"
    "  --phase-correct   take the probe's phase mismatch, as its probe file (--probe) measured\n"
    "                    it per pair and band, out of each pair's cross-spectrum before the\n"
    "                    intensity is formed (linear in frequency between the band mids); needs\n"
    "                    --probe. The JSON says \"phase_corrected\": true or false\n"
    "  --signal KIND     impulse, periodic or random; default: the stored signal type\n"
    "  --window NAME     spectral window of a periodic or random signal: %WINDOWS%;\n"
    "                    default: the processing window's last choice (random: Hann)\n"
    "Steady noise (--signal random): averaged spectra (Welch, 50 % overlap) read block by\n"
    "block, so a recording of any length takes the same memory; the bands are the densities\n"
    "integrated over their lines, in W/m^2 and Pa^2 like the periodic type's.\n"
    "  --resolution HZ   the line spacing (the segment is the power of two that gives it)\n"
    "  --segment N       the segment length, a power of two of samples; default: the one\n"
    "                    that puts 4 lines into the lowest band (without --band 50 Hz, or\n"
    "                    63 Hz for octaves)\n"
    "  --slices M        short-time averages for the temporal variability F1 (ISO 9614-1),\n"
    "                    default 10; 0: none\n"
    "The CSV then gains the columns coherence_x,coherence_y,coherence_z (of each pair),\n"
    "random_error_x,random_error_y,random_error_z (normalised, of each axis's I), averages\n"
    "(effective number of averages of the band), low_coherence (a pair below 0.5),\n"
    "F1_x,F1_y,F1_z and steady (every F1 <= 0.6); the JSON the same members per band.\n"
    "  --json            a JSON array with an object per file instead of CSV\n"
    "  --locale[=NAME]   the program's own CSV form: \";\" between fields, the locale's decimal\n"
    "                    separator, numbers with 7 significant digits, Russian headers, CR LF,\n"
    "                    Windows-1251\n"
    "A band is doubtful where k*dr > 1 at its upper edge for a pair, or (with --residual-index\n"
    "or --probe) where the probe's dynamic capability is exceeded.\n"
    "Test signal (--demo): the stored test-signal parameters, each overridden by\n"
    "  --type sine|meander|impulse  --freq HZ  --amplitude ADC_STEPS  --fi-z DEG  --fi-x DEG\n"
    "  --noise PERCENT  --rate HZ  --duration S (whole seconds)\n"
    "within the test-signal dialog's ranges, as for the intensity command.\n";

std::string jsonLevel(const std::optional<double>& level)
{
    return level ? JsonNumber(*level) : std::string("null");
}

std::string jsonVector(const std::array<double, 3>& v)
{
    return JsonArray({JsonNumber(v[0]), JsonNumber(v[1]), JsonNumber(v[2])});
}

// The members a band and a total share, in the order of the CSV columns.
void addFigures(JsonObject& object, const BandFigures& f)
{
    object.raw("I", jsonVector(f.values.active))
        .number("I_mod", f.active.modulus)
        .raw("L_I", jsonLevel(f.levels.intensity))
        .raw("L_p", jsonLevel(f.levels.pressure))
        .raw("PI_index", jsonLevel(f.levels.index))
        .raw("J", jsonVector(f.values.reactive))
        .number("J_mod", f.reactive.modulus)
        .raw("K", jsonVector(f.values.kinetic))
        .raw("P", jsonVector(f.values.potential))
        .raw("angle_x", JsonAngle(f.active.modulus, f.active.alpha))
        .raw("angle_y", JsonAngle(f.active.modulus, 90.0 - f.active.alpha))
        .raw("angle_z", JsonAngle(f.active.modulus, f.active.beta));
    const VectorDirection d = ComputeVectorDirection(f.values.active);
    object.raw("azimuth", d.defined ? JsonNumber(d.azimuth) : std::string("null"))
        .raw("elevation", d.defined ? JsonNumber(d.elevation) : std::string("null"));
}

std::string jsonOptional(double value)
{
    return std::isfinite(value) ? JsonNumber(value) : std::string("null");
}

std::string jsonFinite(const std::array<double, 3>& v)
{
    return JsonArray({jsonOptional(v[0]), jsonOptional(v[1]), jsonOptional(v[2])});
}

bool lowCoherence(const RandomBandConfidence& c)
{
    return *std::min_element(c.coherence.begin(), c.coherence.end()) < kLowCoherence;
}

const BandVariability* variabilityOf(const RandomResult& r, const OctaveBand& band)
{
    for (const BandVariability& v : r.variability)
        if (v.index == band.index)
            return &v;
    return nullptr;
}

bool steady(const BandVariability& v)
{
    return v.steady(0) && v.steady(1) && v.steady(2);
}

void addConfidence(JsonObject& object, const RandomResult& r, size_t i)
{
    const RandomBandConfidence& c = r.analysis.confidence[i];
    object.raw("coherence", jsonFinite(c.coherence))
        .raw("random_error", jsonFinite(c.randomError))
        .number("averages", c.averages)
        .boolean("low_coherence", lowCoherence(c));
    if (const BandVariability* v = variabilityOf(r, r.analysis.bands.bands[i]))
        object.raw("F1", jsonFinite(v->f1)).boolean("steady", steady(*v));
    else
        object.raw("F1", "null").raw("steady", "null");
}

// The random type's columns of a band, in the plain form.
QStringList confidenceCells(const RandomResult& r, size_t i, bool localeForm)
{
    const auto number = [&](double v) {
        if (!std::isfinite(v))
            return QString();
        QString text = QString::number(v, 'g', 6);
        return localeForm ? text.replace(QLatin1Char('.'), QLatin1Char(',')) : text;
    };
    const RandomBandConfidence& c = r.analysis.confidence[i];
    QStringList cells;
    for (double v : c.coherence)
        cells << number(v);
    for (double v : c.randomError)
        cells << number(v);
    cells << number(c.averages) << (lowCoherence(c) ? QStringLiteral("true") : QStringLiteral("false"));
    if (const BandVariability* v = variabilityOf(r, r.analysis.bands.bands[i])) {
        for (double f : v->f1)
            cells << number(f);
        cells << (steady(*v) ? QStringLiteral("true") : QStringLiteral("false"));
    } else {
        cells << QString() << QString() << QString() << QString();
    }
    return cells;
}

const char* signalName(int impuls)
{
    return impuls == Settings::kImpulsImpulse ? "impulse" : impuls == Settings::kImpulsRandom ? "random" : "periodic";
}

std::string jsonBand(const OctaveBand& band, const ProbeResidual& residual, int fraction,
                     const RandomResult* random = nullptr, size_t i = 0)
{
    JsonObject object;
    object.number("nominal", band.nominalHz)
        .number("lower", band.lowerHz)
        .number("centre", band.midHz)
        .number("upper", band.upperHz);
    addFigures(object, band.figures);
    std::vector<std::string> warnings;
    for (unsigned bit : kBandCautionBits)
        if (band.cautions & bit)
            warnings.push_back(JsonString(BandCautionTextEn(bit)));
    object.boolean("valid", band.cautions == 0).raw("warnings", JsonArray(warnings));
    object.raw("residual_index", jsonLevel(residual.at(band.nominalHz, fraction)));
    if (random)
        addConfidence(object, *random, i);
    return object.text();
}

std::string jsonTotal(const BandFigures& total)
{
    JsonObject object;
    addFigures(object, total);
    return object.text();
}

std::string jsonFile(const std::string& name, int impuls, const BandInputPlan& plan, const BandAnalysis& a,
                     const RecordingScale& pascals, const RandomResult* random)
{
    std::vector<std::string> bands;
    for (size_t i = 0; i < a.bands.size(); ++i)
        bands.push_back(jsonBand(a.bands[i], plan.options.residual, a.fraction, random, i));
    JsonObject object;
    object.string("file", name)
        .string("signal", signalName(impuls))
        .string("window", WindowItemName(random ? plan.randomPlan.windowItem : plan.window))
        .boolean("phase_corrected", plan.options.correctPhase);
    if (random)
        object.integer("segment", random->segmentLength)
            .number("resolution", random->lineSpacing)
            .number("overlap", plan.randomPlan.overlap)
            .integer("segments", static_cast<int>(random->analysis.segments))
            .integer("slices", random->variability.empty() ? 0 : plan.randomPlan.slices)
            .number("duration", static_cast<double>(random->frames) / (random->lineSpacing * random->segmentLength));
    return object.integer("fraction", a.fraction)
        .raw("bands", JsonArray(bands))
        .raw("total", jsonTotal(a.total))
        .raw("total_A", jsonTotal(a.totalA))
        .raw("pascals", JsonPascals(pascals))
        .raw("probe", JsonProbe(plan))
        .text();
}

bool finiteFigures(const BandFigures& f)
{
    const BandQuantities& q = f.values;
    for (const auto* v : {&q.active, &q.reactive, &q.kinetic, &q.potential})
        for (double x : *v)
            if (!std::isfinite(x))
                return false;
    for (double x :
         {q.meanSquarePressure, f.active.modulus, f.active.alpha, f.active.beta, f.reactive.modulus})
        if (!std::isfinite(x))
            return false;
    return true;
}

// Every figure the table writes of a file, bands and totals; the levels are none already where
// they would not be finite.
bool FiniteBandAnalysis(const BandAnalysis& a)
{
    for (const OctaveBand& band : a.bands)
        if (!finiteFigures(band.figures))
            return false;
    return finiteFigures(a.total) && finiteFigures(a.totalA);
}

QString csvLine(const Context& ctx, const std::string& name, int fraction, const QStringList& cells)
{
    const char sepChar = ctx.localeForm ? ';' : ',';
    const QChar sep = QChar::fromLatin1(sepChar);
    QString line = QString::fromStdString(CsvField(name, sepChar)) + sep + QString::number(fraction);
    for (const QString& cell : cells)
        line += sep + BandCsvField(cell, sep);
    return line;
}

class BandsCommand : public CliCommand {
public:
    const char* help() const override
    {
        static const std::string text = std::string(kBandsHelp) + AudioOptionsHelp(true);
        return text.c_str();
    }
    void addOptions(CLI::App& app, CommandLine& line) override;
    int run(const Context& ctx, const CommandLine& line) override;

private:
    bool makePlan(const Context& ctx, const CommandLine& line, BandInputPlan& plan,
                  std::vector<std::string>& inputs) const;

    BandInputOptions input_;
    bool demo_ = false;
    bool json_ = false;
    DemoOptions demoOptions_;
};

void BandsCommand::addOptions(CLI::App& app, CommandLine& line)
{
    AddBandInputOptions(app, input_);
    AddFlagOption(app, "--demo", demo_);
    AddFlagOption(app, "--json", json_);
    AddLocaleOption(app, line.locale);
    AddDemoOptions(app, demoOptions_);
}

// Checks the whole command line before any input is read; false after its messages.
bool BandsCommand::makePlan(const Context& ctx, const CommandLine& line, BandInputPlan& plan,
                            std::vector<std::string>& inputs) const
{
    plan.demo = demo_;
    inputs = demo_ ? std::vector<std::string>{"demo"} : line.files;
    bool bad = !ReadBandInputOptions(ctx, input_, plan);
    if (json_ && ctx.localeForm) {
        ctx.fail("", "--json and --locale exclude each other");
        bad = true;
    }
    if (demo_)
        if (const std::string error = ApplyDemoOptions(demoOptions_, ctx.settings); !error.empty()) {
            ctx.fail("", error);
            bad = true;
        }
    if (bad)
        return false;
    FinishBandInputPlan(ctx, input_, plan);
    return true;
}

int BandsCommand::run(const Context& ctx, const CommandLine& line)
{
    if (demo_ == !line.files.empty()) {
        ctx.fail("", "bands needs segment files or --demo, not both (see bands --help)");
        return kExitUsage;
    }
    BandInputPlan plan;
    std::vector<std::string> inputs;
    if (!makePlan(ctx, line, plan, inputs))
        return kExitUsage;
    const BandTextForm form = ctx.localeForm ? BandTextForm::ProgramCsv : BandTextForm::PlainCsv;
    QStringList header = BandTableHeaders(form);
    header.prepend(ctx.localeForm ? QStringLiteral("Доля октавы") : QStringLiteral("fraction"));
    header.prepend(ctx.localeForm ? QStringLiteral("Файл") : QStringLiteral("file"));
    if (plan.random)
        header << QStringLiteral("coherence_x") << QStringLiteral("coherence_y") << QStringLiteral("coherence_z")
               << QStringLiteral("random_error_x") << QStringLiteral("random_error_y")
               << QStringLiteral("random_error_z") << QStringLiteral("averages") << QStringLiteral("low_coherence")
               << QStringLiteral("F1_x") << QStringLiteral("F1_y") << QStringLiteral("F1_z")
               << QStringLiteral("steady");
    // Last, after the random type's columns too, so a reader that counts columns keeps working.
    header << BandDirectionHeaders(form);
    // Each input's rows go out as soon as they are ready, so a long batch keeps its memory flat
    // and its table grows as it runs; the bytes are those of the whole table written at once.
    if (json_)
        ctx.out << '[';
    else
        ctx.out << EncodeLines({header.join(QLatin1Char(ctx.localeForm ? ';' : ','))}, ctx.localeForm);
    size_t objects = 0;
    bool anyFailed = false;
    bool unchecked = false;
    for (size_t i = 0; i < inputs.size() && ctx.out; ++i) {
        const std::string& name = inputs[i];
        ctx.showProgress(i, inputs.size(), name);
        BandAnalysis a;
        RecordingScale pascals;
        RandomResult random;
        const bool analysed =
            plan.random ? AnalyseRandomInput(ctx, name, plan.demo, plan.audio, plan.randomPlan, plan.options, i,
                                             inputs.size(), random, pascals)
                        : AnalyseBandInput(ctx, plan, name, a, &pascals);
        if (!analysed) {
            anyFailed = true;
            continue;
        }
        if (plan.random)
            a = random.analysis.bands;
        const RandomResult* confidence = plan.random ? &random : nullptr;
        if (!FiniteBandAnalysis(a)) {
            ctx.fail(name, kNonFiniteResultText);
            anyFailed = true;
            continue;
        }
        ctx.endProgress();
        for (const OctaveBand& band : a.bands)
            unchecked = unchecked || (band.cautions & kBandCautionUnchecked);
        if (json_) {
            ctx.out << (objects++ ? ",\n " : "\n ") << jsonFile(name, ctx.settings.impuls, plan, a, pascals, confidence);
        } else {
            QStringList csv;
            const QStringList noConfidence = plan.random ? QStringList(12, QString()) : QStringList();
            for (size_t b = 0; b < a.bands.size(); ++b) {
                const QStringList confidenceOf =
                    plan.random ? confidenceCells(random, b, ctx.localeForm) : QStringList();
                csv << csvLine(ctx, name, a.fraction,
                               BandRowCells(a.bands[b], form) + confidenceOf +
                                   BandDirectionCells(a.bands[b].figures, form));
            }
            csv << csvLine(ctx, name, a.fraction,
                           BandTotalCells(a.total, false, form) + noConfidence +
                               BandDirectionCells(a.total, form));
            csv << csvLine(ctx, name, a.fraction,
                           BandTotalCells(a.totalA, true, form) + noConfidence +
                               BandDirectionCells(a.totalA, form));
            ctx.out << EncodeLines(csv, ctx.localeForm);
        }
        ctx.out.flush();
    }
    ctx.endProgress();
    if (json_)
        ctx.out << "\n]\n";
    ctx.out.flush();
    if (unchecked)
        ctx.note(kFieldIndicatorsUncheckedText);
    if (!ctx.out)
        anyFailed = true;
    return anyFailed ? kExitSomeFailed : kExitOk;
}

}   // namespace

std::unique_ptr<CliCommand> MakeBandsCommand()
{
    return std::make_unique<BandsCommand>();
}
