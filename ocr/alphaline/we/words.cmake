# The Western European build's word check: the word list and root-word list lookups, the inflection rules
# of its ten languages (a file a language), the compound splitting, and the word passes on character codes.
add_library(ocr_alphaline_we_words STATIC
    ${CMAKE_CURRENT_LIST_DIR}/src/we_word_check.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/we_compounds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/we_inflection_fr.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/we_inflection_de.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/we_inflection_nl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/we_inflection_it.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/we_inflection_es.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/we_inflection_sv.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/we_inflection_pt.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/we_inflection_no.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/we_inflection_da.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/we_inflection_fi.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/we_word_repair.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/we_guillemets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/we_confusion_tables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/we_post_correction.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/we_run_together.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/we_letter_case.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/we_ligatures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/we_diaeresis.cpp
)
target_include_directories(ocr_alphaline_we_words PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(ocr_alphaline_we_words PUBLIC ocr_alphaline_engine)

if(BUILD_TESTING)
    hwr_add_test(ocr_alphaline_we_words_tests
        SOURCES
            ${CMAKE_CURRENT_LIST_DIR}/tests/we_word_check_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/we_inflection_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/we_compounds_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/we_word_repair_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/we_guillemets_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/we_post_correction_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/we_letter_case_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/we_ligatures_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/we_diaeresis_test.cpp
        LIBS ocr_alphaline_we_words)
    target_include_directories(ocr_alphaline_we_words_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../engine/tests)
    add_dependencies(ocr_alphaline_we_words_tests ocrlangdata)
    target_compile_definitions(ocr_alphaline_we_words_tests PRIVATE
        ALPHALINE_OCRLANGDATA="$<TARGET_FILE:ocrlangdata>")
endif()
