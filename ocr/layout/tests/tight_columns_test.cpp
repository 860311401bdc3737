// Two columns set solid under a heading, read through the real engine. In TeX Gyre Pagella at 12 pt the
// lines are as far apart as the type is tall, so a line's descenders reach into the next line's box; a
// line without descenders leaves a gap. The column with such a gap measured its lines as bands several
// lines tall, looked unlike the other column, and the two columns were read in the wrong order. Two more
// columns of that kind: Czech, whose carons over capitals reach further up into the descenders of the line
// above, and Polish italic, where a line cut in two at a gap leaves two pieces that share a few columns.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "engine_reading.h"
#include "langres/data_directory.h"
#include "ocrfront/qz_ocr_controller.h"
#include "page_render.h"

namespace {

const char* const kSolidHeading = "Quarterly Notes on Shipping";
// The fourth line has no descender; every other line has them and meets the next.
const char* const kSolidLeft[] = {
    "The harbour pilot brought his ship (quite slowly)", "into the quay; the deep keel just kept clear",
    "of the jagged rocks by the old lighthouse. Big",    "waves rose as the wind at last turned west.",
    "Gulls fought loudly above the fishing boats,",      "and the quayside (with its heavy bollards) held",
    "the ropes firmly against the gusty tide. Yet",      "the night brought fog, and every flag hung",
    "limp by the jetty; only the deep bells rang",       "a quiet, gloomy peal below the high spires",
    "of the old parish church by the public quay."};
// One line fewer, so the right column is the smaller one.
const char* const kSolidRight[] = {
    "Kept up (by the heavy freight) the shipping",    "company hired eight young and quick porters,",
    "who lifted bags of grain, flour and dried figs", "high up the gangway. Yesterday they played",
    "jolly tunes by the light of the lamps, kept",    "up the pace by singing gaily, and piled",
    "large boxes of pepper, figs and spices high",    "by the quay. Joyful, they judged the day",
    "a splendid profit for the shipping company",     "though the pay for their labour stayed poor."};

// Czech in EB Garamond: capitals with carons stand under lines with descenders in the left column, whose
// lines with marks overlap the line above by over a quarter of a line; the right column is set without
// marks.
const char* const kMarkedHeading = "Řeky a jezera v údolí pod horami, kde stojí staré mlýny";
const char* const kMarkedLeft[] = {"Když jsme vypluli z přístavu, foukal vítr od jihu a",
                                   "západu. Řeka byla plná lodí, jež vezly zboží do měst",
                                   "na pobřeží. Člun převážel lidi z jednoho břehu na druhý",
                                   "a to zdarma. Šedé mraky zakryly slunce nad mostem",
                                   "i nad celým údolím. Žluté listy padaly do vody u přístavu,",
                                   "kde stály lodě. Ďábelský proud nás unášel k jezu, ale",
                                   "lodník byl zkušený. Ťukání deště bylo slyšet po celou noc",
                                   "až do rána. Říkali jsme si, že plavba bude dlouhá, ale",
                                   "krásná. Čekali jsme na příznivý vítr u jezera celé",
                                   "dopoledne. Škoda, že jsme nevzali mapu s sebou, byla",
                                   "by se hodila. Řízek s bramborem jsme jedli na palubě",
                                   "(byl výborný). Ještě večer jsme zpívali písně o řece",
                                   "a o lodích, které plují po proudu. Žádný z nás nebyl",
                                   "unavený. Čas plynul pomalu, jako voda v řece pod námi",
                                   "Dívali jsme se na hvězdy, které zářily nad jezerem",
                                   "Ráno jsme se probudili do jasného a teplého dne."};
const char* const kPlainRight[] = {"Lodnik nam ukazal cestu podel brehu a jeli jsme dal,",
                                   "az kam oko dohledlo, po proudu reky, tam, kde reka",
                                   "tekla mezi lesy a poli a kde staly stare mlyny u vody.",
                                   "Bylo tam ticho a klid. Vecer jsme zakotvili v malem",
                                   "pristavu pod hradem a rano jsme pokracovali v ceste",
                                   "dal, az k velkemu mestu, kde bylo plno lidi a kde nas",
                                   "cekali pratele na nabrezi s kvetinami. Vsichni jsme se",
                                   "radovali z cesty, ktera se vydarila. Potom jsme sli do",
                                   "hospody, kde jsme si dali obed a vypraveli jsme o tom,",
                                   "co jsme videli a zazili na rece. Pratele nas poslouchali",
                                   "a ptali se na vsechno. Nakonec jsme se rozloucili a",
                                   "kazdy sel domu. Byla to krasna plavba, na kterou",
                                   "budeme dlouho vzpominat, a pristi rok pojedeme znovu."};

// Polish in EB Garamond italic: the left column's line "(polski, QWERTY) ..." is found as two pieces side by
// side, the slant of the Q reaching back under the comma.
const char* const kItalicHeading = "Żeglarze płynęli wzdłuż brzegu, szukając spokojnej przystani";
const char* const kItalicLeft[] = {"Kiedy wrócili z morza, zasiadali do stołu w ciemnej izbie",
                                   "i słuchali starca, który mówił o dawnych latach, kiedy",
                                   "Żagle były pełne wiatru, więc płynęliśmy bardzo szybko",
                                   "Ósmego dnia zobaczyliśmy wyspę, na której stała latarnia",
                                   "Źródło wody pitnej było tuż przy plaży, pod skałami",
                                   "Łowiliśmy ryby i gotowaliśmy je wieczorem przy ognisku",
                                   "(polski, QWERTY) i jeszcze kilka innych układów klawiatury",
                                   "Ścieżka prowadziła przez las aż do małej wioski rybackiej",
                                   "Żona rybaka poczęstowała nas chlebem i gorącą zupą",
                                   "jak zawsze, od wielu lat. Tak minął cały wieczór, aż",
                                   "w końcu wszyscy zasnęli, a w kominku dalej trzaskał ogień",
                                   "i tylko wiatr szumiał cicho za oknem. Rano wstało słońce",
                                   "i znów wszyscy wyszli na brzeg, a starzec został sam",
                                   "w izbie, siedział przy oknie i tak czekał na wieczór."};
const char* const kItalicRight[] = {"„Kapitan” pokazał nam drogę wzdłuż brzegu i popłynęliśmy",
                                    "jeszcze dalej, gdzie sięgał wzrok, aż do wielkiego portu,",
                                    "gdzie czekali na nas przyjaciele z kwiatami. Wszyscy",
                                    "cieszyli się z udanej podróży. Potem poszliśmy „gdzieś”",
                                    "do gospody, gdzie zjedliśmy obiad i opowiadaliśmy o tym,",
                                    "co widzieliśmy i przeżyliśmy na morzu. Przyjaciele",
                                    "słuchali nas uważnie i pytali o wszystko. W końcu",
                                    "pożegnaliśmy się i każdy poszedł do domu. To była",
                                    "piękna podróż, którą będziemy długo wspominać, a za",
                                    "rok popłyniemy znowu, może jeszcze dalej niż teraz.",
                                    "Język polski ma wiele głosek, które piszemy dwuznakami",
                                    "gęś, jaźń, pęk, gąbka, jęczeć, zgęstnieć, pojąć, wziąć",
                                    "piegi, jagody, gąsienica, pająk, gęstwina i mgła"};

constexpr std::uint32_t kPolish = 0x1012, kCzech = 0x1016;

struct ColumnsPage {
    const char* name;
    const char* heading;
    std::vector<std::string> left, right;
    const char* family;
    bool italic;
    std::uint32_t mode;
    double limit;  // the largest share of edits against the truth; the untrained italic reads poorly
};

// The engine's text stands for every character beyond ASCII with a question mark.
std::string AsRead(const std::string& utf8) {
    std::string out;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out += c;
        else if (b >= 0xC0)
            out += '?';
    }
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

class TightColumns : public ::testing::TestWithParam<ColumnsPage> {};

TEST_P(TightColumns, LeftColumnIsReadBeforeTheRight) {
    const ColumnsPage& c = GetParam();
    ocrfront::QZOCRController::sharedInstance();
    langres::OcrSetDataDirectory(OCR_DATA_DIR);
    const std::string left = Joined(c.left), right = Joined(c.right);
    ocrrender::RenderOptions options;
    options.text = std::string(c.heading) + "\n\n" + left + "\n" + right;
    const std::string truth = AsRead(std::string(c.heading) + "\n" + left + right);
    const std::string swapped = AsRead(std::string(c.heading) + "\n" + right + left);
    options.family = c.family;
    options.italic = c.italic;
    options.sizePoints = 12;
    options.layout = ocrrender::Layout::Columns;
    ocrrender::RenderedPage page;
    std::string error;
    ASSERT_TRUE(ocrrender::RenderPage(options, &page, &error)) << error;

    const engine_reading::Reading read = engine_reading::ReadPage(page, c.mode);
    ASSERT_EQ(read.status, 0);
    // Read right column first, the text is over half wrong against the truth.
    const double rate = engine_reading::ErrorRate(read.text, truth);
    EXPECT_LT(rate, c.limit) << read.text;
    EXPECT_LT(rate, engine_reading::ErrorRate(read.text, swapped)) << read.text;
}

std::vector<std::string> Lines(const char* const* lines, std::size_t count) {
    return {lines, lines + count};
}

INSTANTIATE_TEST_SUITE_P(
    Faces, TightColumns,
    ::testing::Values(
        ColumnsPage{"PagellaEnglish", kSolidHeading, Lines(kSolidLeft, std::size(kSolidLeft)),
                    Lines(kSolidRight, std::size(kSolidRight)), "TeX Gyre Pagella", false,
                    engine_reading::kEnglish, 0.1},
        ColumnsPage{"GaramondCzechCarons", kMarkedHeading, Lines(kMarkedLeft, std::size(kMarkedLeft)),
                    Lines(kPlainRight, std::size(kPlainRight)), "EB Garamond", false, kCzech, 0.1},
        ColumnsPage{"GaramondPolishItalic", kItalicHeading, Lines(kItalicLeft, std::size(kItalicLeft)),
                    Lines(kItalicRight, std::size(kItalicRight)), "EB Garamond", true, kPolish, 0.5}),
    [](const ::testing::TestParamInfo<ColumnsPage>& info) { return std::string(info.param.name); });

}  // namespace
