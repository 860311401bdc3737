# The Arabic build's word list and base-form rules, beside the build's frame and passes; the OCR front's
# base-form step reaches them through the build table (ocr_alphaline links them).
add_library(ocr_alphaline_arabic_words STATIC
    ${CMAKE_CURRENT_LIST_DIR}/src/arabic_base_forms.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/arabic_word_list.cpp)
target_include_directories(ocr_alphaline_arabic_words PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(ocr_alphaline_arabic_words PUBLIC ocr_alphaline_engine ocr_langres)

if(BUILD_TESTING)
    # The rules over scripted lists; the list over lists the data tool writes, and the front's step over it.
    hwr_add_test(ocr_alphaline_arabic_words_tests
        SOURCES
            ${CMAKE_CURRENT_LIST_DIR}/tests/arabic_base_forms_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/arabic_word_list_test.cpp
        LIBS ocr_alphaline)
    add_dependencies(ocr_alphaline_arabic_words_tests ocrlangdata)
    target_compile_definitions(ocr_alphaline_arabic_words_tests PRIVATE
        ALPHALINE_OCRLANGDATA="$<TARGET_FILE:ocrlangdata>")
endif()
