# The Western European build's splitting and grouping rules (hooks of the engine's passes) and their tests.
# Paths are taken from this file's folder, so it may be included from ocr/alphaline/ or from we/.
set(WE_SPLIT_GROUP_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(ocr_alphaline_we_split STATIC
    ${WE_SPLIT_GROUP_DIR}/src/we_splitting.cpp
    ${WE_SPLIT_GROUP_DIR}/src/we_second_split.cpp
    ${WE_SPLIT_GROUP_DIR}/src/we_grouping.cpp
)
target_include_directories(ocr_alphaline_we_split PUBLIC ${WE_SPLIT_GROUP_DIR}/include)
target_link_libraries(ocr_alphaline_we_split PUBLIC ocr_alphaline_engine)

if(BUILD_TESTING)
    hwr_add_test(ocr_alphaline_we_split_tests
        SOURCES ${WE_SPLIT_GROUP_DIR}/tests/we_split_group_test.cpp
        LIBS ocr_alphaline_we_split ocr_alphaline)
    target_include_directories(ocr_alphaline_we_split_tests PRIVATE ${WE_SPLIT_GROUP_DIR}/../engine/tests)
    target_compile_definitions(ocr_alphaline_we_split_tests PRIVATE
        ALPHALINE_OCRLANGDATA="$<TARGET_FILE:ocrlangdata>")
endif()
