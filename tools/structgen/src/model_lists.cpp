// The lists of model characters, by class and stroke count.
#include "model_lists.h"

#include <sstream>

namespace structgen {

// Expands compact text lists of model characters into entries of code and variant count.
// modelLists holds one string for each pair of class and stroke count and passes it through
// parseList, which splits at white space and reads each item as a character or a hexadecimal code
// with an optional count. A star followed by something other than a number makes std::stoi throw.
std::vector<ListEntry> parseList(const std::string& text) {
    std::vector<ListEntry> out;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        int variants = 1;
        // The search starts at the second character so that a star can itself be listed: "**9"
        // gives the code of '*' with 9 variants.
        const size_t star = item.find('*', 1);
        if (star != std::string::npos) {
            variants = std::stoi(item.substr(star + 1));
            item = item.substr(0, star);
        }
        // A lone "0" stays a digit because the prefix test needs more than two characters. The
        // uint8_t cast keeps a negative char from being sign-extended.
        const uint16_t code = item.size() > 2 && item[0] == '0' && item[1] == 'x'
                                  ? static_cast<uint16_t>(std::stoul(item.substr(2), nullptr, 16))
                                  : static_cast<uint8_t>(item[0]);
        out.push_back({code, variants});
    }
    return out;
}

std::vector<ModelList> modelLists() {
    struct Raw {
        int cls, n;
        const char* text;
    };
    static const Raw kRaw[] = {
        {0, 1, "B C*3 D G*2 I J*2 L*2 M*2 N*2 O*4 P Q R S*6 U*5 V*2 W*2 Z*2"},
        {0, 2, "A*2 B*4 D*6 E*4 F G*6 H*2 I*2 J*2 K*4 M N O*2 P*4 Q*3 R*3 T*3 U*4 V W X*2 Y*2 Z*2"},
        {0, 3, "A D*3 E*7 F*4 G*4 H*6 I K*5 N R*3 Y"},
        {0, 4, "E*4 F*2 M W"},
        {1, 1, "a*8 b*4 c*4 d*4 e*4 f*2 g*20 h*7 k*2 l m*3 n*3 o*4 p*5 q*5 r*4 s*6 u*8 v*2 w*4 y*4 z*2"},
        {1, 2, "a*5 b*3 d*4 f*8 g h i*6 j*8 k*2 o*2 p*4 q*2 t*3 u*2 w x*2 y z*2"},
        {1, 3, "k*5"},
        {2, 1, "0 1*2 2*6 3 6*2 7*3 8*5 9*5"},
        {2, 2, "0 1 4*8 5*8 7*2 8*2"},
        {2, 3, "1*2 4"},
        {3, 1,
         "0xA1A9 0xA6C1*2 0xA1B8*2 0xA1B9*2 &*4 (*2 ) / < > @*3 [ ]*2 ~*2 0xA1F3 0xA1A1 0xA1A3*2 "
         "0xA1F0*2 {*2 }"},
        {3, 2,
         "0xA1A9*2 0xA6C1 0xA1B8*2 0xA1B9*2 $*5 +*2 = ?*2 @*2 [ 0xA1F3 0xA1FA*4 0xA1FB*5 0xA1FC*3 "
         "0xA1FD*4 0xA1A1 &*3 ]*2 0xA1C1*2"},
        {3, 3, "0xA1A9 0xA1C2*4 $*2 %*7 **9 0xA1FC*2 0xA1FD 0xA1C0 [*2"},
        {3, 4, "0xA3A4*3 #*5 **6 0xA1F3"},
    };
    std::vector<ModelList> out;
    for (const Raw& r : kRaw)
        out.push_back({r.cls, r.n, parseList(r.text)});
    return out;
}

}  // namespace structgen
