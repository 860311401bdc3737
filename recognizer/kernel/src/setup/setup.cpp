// Kernel set-up: initialisation of a handle, the recognition type and mode derived from the caller's type
// word and the data's language, the writing box, the resolution-dependent distances and the candidate
// count.
#include <cstring>

#include "candidates/candidates.h"
#include "setup.h"

HWR_NAMESPACE_BEGIN
namespace {

void init_engine(EngineState& st, HWRData* handle) {
    if (install_recognition(st, static_cast<const uint8_t*>(handle->pInternalDict)) != 0) return;
    uint8_t* learn = static_cast<uint8_t*>(handle->pLearnDict);
    if (learn == nullptr) {
        st.learnBuf = nullptr;
        st.learnBufLen = 0;
        st.learnCount = 0;
    } else {
        std::memcpy(&st.learnBufLen, learn, 4);
        if (st.learnBufLen == 0) {
            st.learnBuf = nullptr;
            st.learnCount = 0;
        } else {
            st.learnBuf = learn + 4;
            const int version = kEnglishBuild ? 100 : 101;
            const bool fresh = CheckLearnVer(st) != version;
            if (fresh && (kEnglishBuild ? CreateLearnA0File(st) : CreateLearnA1File(st)) == 0) {
                // No magic in the data to write the file by: the learn file is not used.
                st.learnBuf = nullptr;
                st.learnCount = 0;
            } else {
                kEnglishBuild ? VerifyLearnA0Record(st) : VerifyLearnA1Record(st);
            }
        }
    }
    st.aiBuf = static_cast<uint8_t*>(handle->pExternalDict);
    PrepareAI(st);
}

}  // namespace

int SetArea(EngineState& st, int32_t area) {
    st.writingArea = static_cast<int16_t>(area);
    return 0;
}

void set_real_recognition_type(EngineState& st) {
    if (st.f.langId == 5) return;
    const uint32_t t = st.f.recogType;
    st.realTypeClass = (t & 0x600) ? 32 : (t & 0xC078) ? 6 : (t & 0x3) ? 4 : 2;
}

void set_recognition_mode(EngineState& st, uint32_t mode) {
    st.recogMode = mode;
    const int lang = st.f.langId;
    if (lang < 1 || lang > 4) return;
    st.halfWidthAlnum = st.halfWidthSymbol = mode & 1;
    if (lang == 1) {
        st.caseFlag = static_cast<int16_t>((mode >> 1) & 1);
        if (mode & 0x10) {
            st.modeClass = 3;
            st.modeAux = 12;
            st.caseFlag = 1;
        } else if (mode & 0x20) {
            st.modeClass = 4;
            st.modeAux = 8;
        } else if ((mode & 0xC) == 0xC) {
            st.modeClass = 2;
            st.modeAux = 12;
        } else if ((mode & 0xC) == 4) {
            st.modeClass = 0;
            st.modeAux = 4;
        } else if ((mode & 0xC) == 8) {
            st.modeClass = 1;
            st.modeAux = 8;
        } else {
            st.modeClass = 0;
            st.modeAux = 4;
            st.caseFlag = 0;
        }
    } else if (lang == 2) {
        st.variantClass = 0;
        if (mode & 0x10) {
            st.modeClass = 3;
            st.modeAux = 12;
            st.variantClass = 3;
        } else if ((mode & 0xC) == 8) {
            st.modeClass = 1;
            st.modeAux = 8;
        } else if (mode & 0x20) {
            st.modeClass = 4;
            st.modeAux = 8;
        } else if ((mode & 0xC) == 0xC) {
            st.modeClass = 2;
            st.modeAux = 12;
            st.variantClass = 1;
        } else if ((mode & 0xC) == 4) {
            st.modeClass = 0;
            st.modeAux = 4;
            st.variantClass = 2;
        } else {
            st.modeClass = 1;
            st.modeAux = 8;
        }
    }
}

void set_recognition_mode_and_type(EngineState& st, uint32_t mode, uint32_t type) {
    st.f.recogType = type;
    switch (st.f.langId) {
        case 1:
            if (type & HWR_TYPE_SINGLE_CLASS) st.f.recogType = 0x10000;
            set_real_recognition_type(st);
            set_recognition_mode(st, mode);
            if (mode & 0x80) st.f.recogType |= 0x20000;
            if (st.caseFlag != 0 && (st.f.recogType & HWR_TYPE_CHINESE)) st.f.recogType |= 0x800;
            if (st.modeClass == 3 && (st.f.recogType & HWR_TYPE_CHINESE)) st.f.recogType |= 0x100;
            break;
        case 2:
            set_real_recognition_type(st);
            set_recognition_mode(st, mode);
            if (mode & 0x80) st.f.recogType |= 0x20000;
            if (st.f.recogType & HWR_TYPE_CHINESE) {
                static const uint32_t kAdd[5] = {0x3000, 0, 0x3000, 0x3900, 0x1000};
                if (st.modeClass < 5) st.f.recogType |= kAdd[st.modeClass];
            }
            break;
        case 3:
        case 4:
            set_real_recognition_type(st);
            set_recognition_mode(st, mode);
            break;
        default:
            break;
    }
}

void set_segmentation_mode(EngineState& st, int flags, int a) {
    if (a < 20) return;
    st.segTwentieth = static_cast<int16_t>(a / 20);
    st.segFifteenth = static_cast<int16_t>(a / 15);
    st.segEighth = static_cast<int16_t>(a / 8);
    st.segFifth = static_cast<int16_t>(a / 5);
    st.f.segQuarter = static_cast<int16_t>(a / 4);
    st.segThird = static_cast<int16_t>(a / 3);
    st.segHalf = static_cast<int16_t>(a / 2);
    st.segFiveSixths = static_cast<int16_t>(a * 5 / 6);
    st.segSize = static_cast<int16_t>(a);
    st.segTriple = static_cast<int16_t>(3 * a);
    if (flags & 3) {
        st.segThresh[0] = st.segThresh[2] = static_cast<int16_t>((flags & 1) ? a / 8 : a);
        st.segThresh[1] = st.segThresh[3] = static_cast<int16_t>((flags & 2) ? a / 8 : a);
    }
}

void set_deta(EngineState& st, int deta) {
    FeatureWork& f = st.f;
    f.detaStep = static_cast<int16_t>(deta / 25);
    f.deta6pc = static_cast<int16_t>(deta * 6 / 100 == 0 ? 1 : deta * 6 / 100);
    f.deta12pc = static_cast<int16_t>(deta * 12 / 100 == 0 ? 1 : deta * 12 / 100);
    f.deta15pc = static_cast<int16_t>(deta * 15 / 100);
    f.deta20pc = static_cast<int16_t>(deta / 5);
    f.deta30pc = static_cast<int16_t>(deta * 3 / 10);
    f.deta50pc = static_cast<int16_t>(deta / 2);
}

void set_writing_size(EngineState& st, int w, int h) {
    FeatureWork& f = st.f;
    f.writeWidth = static_cast<int16_t>(w);
    f.writeHeight = static_cast<int16_t>(h * 6 / 5);
    f.width30 = static_cast<int16_t>(w * 3 / 10);
    f.height30 = static_cast<int16_t>(f.writeHeight * 3 / 10);
    f.width50 = static_cast<int16_t>(w / 2);
    f.height50 = static_cast<int16_t>(f.writeHeight / 2);
    f.width70 = static_cast<int16_t>(w - f.width30);
    f.height70 = static_cast<int16_t>(f.writeHeight - f.height30);
}

namespace {

// The type handed on and the mode derived from the caller's type word, by the data's language.
void derive_type_and_mode(const EngineState& st, uint32_t type, uint32_t masked, uint32_t* tOut,
                          uint32_t* mOut) {
    const uint32_t u = type & ~HWR_TYPE_GENERAL;
    uint32_t t = masked, m = st.recogMode & 1;
    const bool bit0 = (st.recogMode & 1) != 0;
    switch (st.f.langId) {
        case 1: {
            const bool k = u & 0x800, gb = u & 0x1000, b5 = u & 0x2000;
            if (k && b5) {
                t = u - 0x2000;
                if (kEnglishBuild) {
                    t = u - 0x2800;
                    if (t & 0x700) t += 0x100;
                }
                m = 7;
            } else if (k && gb) {
                t = u - 0x1000;
                if (t & 0x700) t += 0x100;
                m = 46;
            } else if (k) {
                t = (u & 0x700) ? u + 0x100 : u - 0x800;
                m = 30;
            } else if (gb) {
                t = u - 0x1000;
                if (t & 0x700) t += kEnglishBuild ? 0x100 : 0x900;
                m = 41;
            } else if (b5) {
                t = u - 0x2000;
                m = 5;
            } else {
                t = (u & 0x700) ? u + 0x100 : u;
                m = 13;
            }
            m = bit0 ? (m | 1) : (m & 0x3E);
            break;
        }
        case 2:
            if (type & HWR_TYPE_GB_ONLY) {
                t = type - 0x1000;
                m = 33;
            } else if (type & HWR_TYPE_BIG5_ONLY) {
                t = type - 0x2000;
                m = 5;
            } else {
                t = (type & (HWR_TYPE_CHINESE | HWR_TYPE_GENERAL)) ? type + 0x900 : type;
                m = 17;
            }
            if (!bit0) m &= 0x34;
            break;
        case 29:
            t = (type & HWR_TYPE_MODE_EXTRA) ? (type & (HWR_TYPE_MODE_EXTRA | HWR_TYPE_GESTURE))
                                             : (type & 0xFF);
            m = 13;
            break;
        case 5:
            t = type & 0xFF;
            m = 13;
            break;
        default:
            break;
    }
    m = (m & ~1u) | (st.recogMode & 1);
    *tOut = t;
    *mOut = m;
}

}  // namespace

HWR_NAMESPACE_END

using namespace hwr::HWR_BUILD_NS;
using hwr::DataView;
using hwr::FeatureWork;

extern "C" uint16_t HWR_EXPORT(QZHWRSetType)(HWRData* handle, uint32_t type) {
    if (uint16_t s = handle_status(handle)) return s;
    if (type == 0) return HWR_ERR_TYPE;
    EngineState& st = *state_of(handle);
    uint32_t masked = type & st.supportedTypes;
    if (masked == 0) masked = 0x200;
    st.requestedType = st.f.recogType = masked;
    uint32_t t = 0, m = 0;
    derive_type_and_mode(st, type, masked, &t, &m);
    st.recogMode = m;
    set_recognition_mode_and_type(st, m, t);
    CheckMappingArrayByType(st);
    return HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(QZHWRGetType)(HWRData* handle, uint32_t* type) {
    if (uint16_t s = handle_status(handle)) return s;
    if (type == nullptr) return HWR_ERR_TYPE;
    *type = state_of(handle)->f.recogType;
    return HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(QZHWRSetBox)(HWRData* handle, const tagHWRBOX* box) {
    if (uint16_t s = handle_status(handle)) return s;
    if (box == nullptr) return HWR_ERR_NO_BOX;
    const int w = box->right - box->left, h = box->bottom - box->top;
    if (w <= 42 || h <= 42) return HWR_ERR_FAILED;
    EngineState& st = *state_of(handle);
    st.boxLeft = box->left;
    st.boxTop = box->top;
    st.boxRight = box->right;
    st.boxBottom = box->bottom;
    FeatureWork& f = st.f;
    f.writeWidth = static_cast<int16_t>(w);
    f.writeHeight = static_cast<int16_t>(h);
    f.width70 = static_cast<int16_t>(w * 7 / 10);
    f.height70 = static_cast<int16_t>(h * 7 / 10);
    f.width50 = static_cast<int16_t>(w / 2);
    f.height50 = static_cast<int16_t>(h / 2);
    f.width30 = static_cast<int16_t>(w * 3 / 10);
    f.height30 = static_cast<int16_t>(h * 3 / 10);
    return HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(QZHWRSetResolution)(HWRData* handle, uint32_t width, uint32_t height) {
    if (uint16_t s = handle_status(handle)) return s;
    if (width == 0 || height == 0 || width > 65535 || height > 65535) return HWR_ERR_FAILED;
    EngineState& st = *state_of(handle);
    st.resWidth = width;
    st.resHeight = height;
    int size, deta;
    if (width <= 320) {
        size = 40;
        deta = 50;
    } else if (width <= 640) {
        size = 60;
        deta = 70;
    } else if (width <= 800) {
        size = 75;
        deta = 88;
    } else if (width <= 1024) {
        size = 90;
        deta = 110;
    } else {
        const int e = static_cast<int>(width * 100 / 640);
        size = e * 60 / 100;
        deta = e * 70 / 100;
    }
    set_segmentation_mode(st, 3, size);
    set_deta(st, deta);
    int writing = deta;
    if (kEnglishBuild && st.f.langId == 1) writing = static_cast<int>((width < height ? width : height) / 2);
    set_writing_size(st, writing, writing);
    return HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(QZHWRSetCandidateNum)(HWRData* handle, uint32_t count) {
    if (uint16_t s = handle_status(handle)) return s;
    const uint16_t n = static_cast<uint16_t>(count);
    if (n < 1 || n > kCandLimit) return HWR_ERR_CANDIDATE_NUM;
    state_of(handle)->candLimit = static_cast<int16_t>(n);
    return HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(QZHWRSetShapeMode)(HWRData* handle, uint32_t mode) {
    if (uint16_t s = handle_status(handle)) return s;
    EngineState& st = *state_of(handle);
    st.recogMode = mode & 0xFFFF;
    st.halfWidthAlnum = st.halfWidthSymbol = mode & 1;
    return HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(QZHWRSetShapeMode2)(HWRData* handle, uint32_t mode, uint32_t alnum,
                                                   uint32_t symbol) {
    if (uint16_t s = handle_status(handle)) return s;
    EngineState& st = *state_of(handle);
    st.recogMode = mode & 0xFFFF;
    st.halfWidthAlnum = alnum & 0xFFFF;
    st.halfWidthSymbol = symbol & 0xFFFF;
    return HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(QZHWRSetCountry)(HWRData* handle, uint32_t country) {
    if (uint16_t s = handle_status(handle)) return s;
    EngineState& st = *state_of(handle);
    auto firstBit = [&](int bits, uint32_t none) {
        for (int b = 0; b < bits; ++b)
            if (country & (1u << b)) return 1u << b;
        return none;
    };
    switch (st.f.langId) {
        case 2:
            st.country = (country & 3) == 2 ? 2 : 1;
            break;
        case 6:
            st.country = firstBit(7, 1);
            break;
        case 4:
            st.country = firstBit(9, 8);
            break;
        default:
            st.country = 1;
            break;
    }
    return HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(QZHWRSetArea)(HWRData* handle, int32_t area) {
    if (uint16_t s = handle_status(handle)) return s;
    SetArea(*state_of(handle), area);
    return HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(QZHWRInit)(HWRData* handle) {
    if (handle == nullptr) return HWR_ERR_NO_HANDLE;
    if (handle->pPrivate == nullptr) return HWR_ERR_NO_WORK_MEMORY;
    if (handle->pInternalDict == nullptr) return HWR_ERR_NO_DATA;
    std::memset(handle->pPrivate, 0, static_cast<size_t>(GetRAMSize()));
    EngineState& st = *state_of(handle);
    st.aiBuf = static_cast<uint8_t*>(handle->pExternalDict);
    init_engine(st, handle);
    if (st.dataState != DataState::kInstalled) return HWR_ERR_NO_DATA;
    st.maiBuf = static_cast<uint8_t*>(handle->pExternalDict_multi);
    if (st.maiBuf) Verify90AIRecord_multi(st);
    st.userDict = handle->pUserDict;
    st.userDictMode = handle->pUserDict ? 1 : 0;
    st.candLimit = 10;
    HWR_EXPORT(QZHWRSetType)(handle, HWR_TYPE_DEFAULT);
    const tagHWRBOX box{0, 0, 120, 120};
    HWR_EXPORT(QZHWRSetBox)(handle, &box);
    reset_recognition(st);
    HWR_EXPORT(QZHWRSetResolution)(handle, 240, 320);
    return HWR_OK;
}
