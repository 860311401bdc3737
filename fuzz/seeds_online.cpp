// Seeds of the online engines' answers, one a road in the shape each engine reads (the road's number first):
// the translation service's JSON with its dictionary block, the dictionary pages with the markers the
// engines cut at, and MP3 clips of silent frames for the speech road.
#include <nlohmann/json.hpp>

#include <string>

#include "calendar/calendar_client.h"
#include "calendar/oauth.h"
#include "seed_writer.h"

namespace seeds {

namespace {

// `frames` MPEG-1 layer III frames, 128 kbit/s at 44.1 kHz, mono, of silence: a header and 413 zero bytes.
std::string silentMp3(int frames) {
    std::string out;
    for (int i = 0; i < frames; ++i) {
        out += std::string{'\xFF', '\xFB', '\x90', '\xC4'};
        out += std::string(413, '\0');
    }
    return out;
}

// A token answer with an id_token whose claims carry the address.
std::string tokenAnswer() {
    const std::string claims = nlohmann::json{{"email", "user@example.org"}, {"sub", "1"}}.dump();
    const std::string idToken =
        calendar::base64UrlEncode(R"({"alg":"none"})") + "." + calendar::base64UrlEncode(claims) + ".c2ln";
    return nlohmann::json{{"access_token", "new-token"},
                          {"expires_in", 3599},
                          {"refresh_token", "next"},
                          {"id_token", idToken},
                          {"token_type", "Bearer"}}
        .dump();
}

nlohmann::json folder(const std::string& id, const std::string& title, const std::string& parent) {
    nlohmann::json f = {
        {"id", id}, {"title", title}, {"mimeType", calendar::kFolderMimeType}, {"explicitlyTrashed", false}};
    f["parents"] = parent.empty() ? nlohmann::json::array() : nlohmann::json::array({{{"id", parent}}});
    return f;
}

void calendarSeeds() {
    using nlohmann::json;
    const std::string token = tokenAnswer();
    put("calendar_answers", "token", std::string(1, '\0') + token);
    put("calendar_answers", "listener-code",
        "\1GET /?state=fuzz-state&code=4%2F0Ab HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: browser\r\n\r\n");
    put("calendar_answers", "listener-wrong-state",
        "\1GET /?state=other&code=x&error=access_denied HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    const std::string calendars = json{
        {"items", json::array({{{"id", "cal-1"}, {"summary", "QZ Memo"}, {"accessRole", "owner"}},
                               {{"id", "primary"}, {"summary", "Me"}, {"primary", true}}})},
        {"nextPageToken", "p2"}}.dump();
    const std::string files =
        json{{"items", json::array({folder("f-1", calendar::kFolderName, ""),
                                    folder("f-2", calendar::kManagementFolderName, "f-1")})}}
            .dump();
    const std::string contacts =
        "<?xml version='1.0' encoding='UTF-8'?><feed xmlns='http://www.w3.org/2005/Atom' "
        "xmlns:gd='http://schemas.google.com/g/2005'><link rel='next' "
        "href='/m8/feeds/contacts/default/full?start=2'/>"
        "<entry><gd:name><gd:fullName>Ann Lee</gd:fullName></gd:name><gd:email "
        "address='ann@example.org'/></entry>"
        "<entry><gd:deleted/><gd:name><gd:fullName>Gone</gd:fullName></gd:name></entry></feed>";
    const std::string made = json{{"id", "f-3"}, {"title", calendar::kFolderName}}.dump();
    const std::string uploaded = json{
        {"id", "file-1"},
        {"title", "page.png"},
        {"alternateLink", "https://example.org/file-1"},
        {"iconLink", "https://example.org/icon"},
        {"mimeType", "image/png"}}.dump();
    const std::string shared = json{{"id", "perm-1"}, {"role", "reader"}}.dump();
    const std::string inserted = json{{"id", "event-1"}, {"htmlLink", "https://example.org/event-1"}}.dump();
    std::string exportAnswers = "\2";
    for (const std::string* part :
         {&token, &calendars, &files, &contacts, &made, &uploaded, &shared, &inserted})
        exportAnswers += (exportAnswers.size() > 1 ? "\n--\n" : "") + *part;
    put("calendar_answers", "export", exportAnswers);
}

}  // namespace

void onlineSeeds() {
    calendarSeeds();
    const std::string baidu =
        R"({"trans_result": {"from": "en", "to": "zh", "data": [{"dst": "%E4%BD%A0%E5%A5%BD"},
  {"dst": "again"}]}, "dict_result": {"simple_means": {"word_name": "hello", "symbols": [{"ph_en": "həˈləʊ",
  "ph_am": "hɛˈloʊ", "parts": [{"part": "int.", "means": ["喂", "<b>bold</b>"]}, {"part_name": "n.",
  "means": [{"text": "greeting"}]}]}], "exchange": {"word_pl": ["hellos"], "word_third": ["hellos"]}},
  "voice": [{"en_phonic": "[həˈləʊ]"}, {"us_phonic": "[hɛˈloʊ]"}], "content": [{"mean": [{"pre": "int.",
  "cont": {"hello": 1, "hi": 2}}]}]}})";
    const struct {
        const char* name;
        char road;
        std::string body;
    } answers[] = {
        {"baidu-dictionary", 0, baidu},
        {"baidu-translation", 1, baidu},
        {"bing-dictionary", 2,
         "<html><script>var d = (decodeURIComponent(\"%3Cb%3Echien%3C%2Fb%3E &amp; "
         "more\"));</script></html>"},
        {"bing-translation", 3, "\"le &quot;chien&quot; %E2%80%94 noir\""},
        {"google-dictionary", 4,
         "<html><body><div class=\"gt-cd-c\">dog</div><div class=\"gt-cc\"><table><tr><td>犬</td>"
         "<td class=\"gt-baf-cell\">いぬ</td></tr></table></div></body></html>"},
        {"google-translation", 5,
         "<span id=result_box class=\"short_text\"><span title=\"the dog\">その犬<br>です</span></span>"},
        {"yahoo-japan", 6,
         "<html><!-- DSm1 --><dl><dt>いぬ【犬】</dt><dd>dog</dd></dl><!-- /DSm1 --><!-- DSm2 -->"
         "<p>hound</p><!-- /DSm2 --></html>"},
        {"yahoo-taiwan", 7,
         "<div id=\"cols\"><div id=\"left\"><ol class=\" reg searchCenterBottom\"><li>x</li></ol><p>狗 dog"
         "</p></div><div id=\"right\">ads</div></div>"},
        {"speech-silence", 8, silentMp3(6)},
    };
    for (const auto& a : answers)
        put("online_answers", a.name, std::string(1, a.road) + a.body);
}

}  // namespace seeds
