# HWR_OCR_FULL_TABLE_TESTS: the alphabetic test programs once more against full tables. CI trains the
# second-generation alphabetic builds' matcher tables on their reduced configuration to keep in its time,
# while a user's build trains them full; so that a test cannot pass on the one and fail on the other unseen,
# ocr/alphaline/trained trains the tables of HWR_OCR_FULL_TABLE_BUILDS full too (ocr_alphaline_trained_BUILD_full),
# and every test program of ocr/alphaline that links the trained tables gets a twin, PROGRAM_full_tables: the
# same object files linked with the full tables (the HWR_OCR_TABLES property picks them), run by ctest as the
# program is.

# Whether `target` links `wanted`, itself or through the libraries it links; the answer in `out`.
function(hwr_links_through target wanted out)
    set(seen)
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue item)
        if(item IN_LIST seen OR NOT TARGET ${item})
            continue()
        endif()
        list(APPEND seen ${item})
        if(item STREQUAL wanted)
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
        get_target_property(type ${item} TYPE)
        set(properties INTERFACE_LINK_LIBRARIES)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            list(APPEND properties LINK_LIBRARIES)
        endif()
        foreach(property IN LISTS properties)
            get_target_property(libraries ${item} ${property})
            if(NOT libraries)
                continue()
            endif()
            foreach(library IN LISTS libraries)
                string(REGEX REPLACE "^\\$<LINK_ONLY:([^>]*)>$" "\\1" library "${library}")
                if(NOT library MATCHES "[$<>]")
                    list(APPEND queue ${library})
                endif()
            endforeach()
        endforeach()
    endwhile()
    set(${out} FALSE PARENT_SCOPE)
endfunction()

function(hwr_add_full_table_twins)
    get_property(programs GLOBAL PROPERTY HWR_TEST_PROGRAMS)
    get_property(second_builds GLOBAL PROPERTY HWR_OCR_SECOND_BUILDS)
    set(twins)
    foreach(program IN LISTS programs)
        get_target_property(folder ${program} SOURCE_DIR)
        if(NOT folder MATCHES "^${PROJECT_SOURCE_DIR}/ocr/alphaline(/|$)")
            continue()
        endif()
        hwr_links_through(${program} ocr_alphaline_trained reads_tables)
        if(NOT reads_tables)
            continue()
        endif()
        # A build's own programs (ocr/alphaline/BUILD/) read its tables alone: none when they stay reduced.
        string(REGEX REPLACE "^${PROJECT_SOURCE_DIR}/ocr/alphaline/?([^/]*).*$" "\\1" build "${folder}")
        if(build IN_LIST second_builds AND NOT build IN_LIST HWR_OCR_FULL_TABLE_BUILDS)
            continue()
        endif()
        set(twin ${program}_full_tables)
        add_executable(${twin} $<TARGET_OBJECTS:${program}>)
        get_target_property(libraries ${program} LINK_LIBRARIES)
        target_link_libraries(${twin} PRIVATE ${libraries})
        get_target_property(serial ${program} HWR_TEST_SERIAL)
        get_target_property(per_case ${program} HWR_TEST_PER_CASE)
        # No batch of its own: the only source it gets is what its libraries hand every program (the leak
        # checker's list), which the program's objects hold already.
        set_target_properties(${twin} PROPERTIES LINKER_LANGUAGE CXX HWR_OCR_TABLES full UNITY_BUILD OFF
            RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests HWR_TEST_SERIAL "${serial}"
            HWR_TEST_PER_CASE "${per_case}")
        # What the program needs beside it when it runs (ocrlangdata, data files), the twin needs too.
        get_target_property(needs ${program} MANUALLY_ADDED_DEPENDENCIES)
        if(needs)
            add_dependencies(${twin} ${needs})
        endif()
        get_target_property(where ${program} BINARY_DIR)
        hwr_register_test(${twin} WORKING_DIRECTORY ${where} TEST_SUFFIX _full_tables)
        list(APPEND twins ${twin})
    endforeach()
    list(LENGTH twins count)
    message(STATUS "Full-table twins of ${count} alphabetic test programs: ${twins}")
endfunction()

get_property(HWR_OCR_FULL_TABLES GLOBAL PROPERTY HWR_OCR_FULL_TABLES)
if(HWR_OCR_FULL_TABLE_TESTS AND BUILD_TESTING AND HWR_OCR_FULL_TABLES)
    hwr_add_full_table_twins()
endif()
