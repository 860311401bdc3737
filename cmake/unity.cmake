# Unity builds (HWR_UNITY_BUILD): sources that are left out of their target's batches.
#
# Generated sources compile alone: they are mostly data tables, and a table that is written again then
# recompiles only itself. A source whose file-local names (anonymous namespaces, static functions and
# constants, file-local macros) clash with a neighbour's in the same target is listed in
# HWR_UNITY_ALONE_SOURCES below and compiles alone too, and a target with clashes in several places is in
# HWR_UNITY_OFF_TARGETS; renaming the clashing names lets them join again.

# Paths from the top of the source tree.
set(HWR_UNITY_ALONE_SOURCES
    # Include the X11 headers, whose macros (Above, Below, None) and types (Font, Status) break the declarations
    # of the window model in the sources after them.
    platform/src/gtk/gtk_desktop.cpp
    platform/src/gtk/gtk_windows.cpp
    platform/src/desktop/x11_connection.cpp
    platform/src/desktop/x11_front_application.cpp
    platform/src/desktop/x11_pasteboard.cpp
    platform/src/desktop/x11_workspace.cpp
    platform/src/desktop/xtest_key_event_sink.cpp
    platform/tests/desktop/x11_test.cpp
    tools/hwreval/src/hand_forms.cpp
    # Compiles against the English kernel build (HWR_ENGLISH_BUILD), its neighbours against the plain one.
    recognizer/kernel/tests/line_passes_eng_test.cpp
    recognizer/kernel/tests/word_detail_eng_test.cpp
    recognizer/kernel/tests/bowl_stem_eng_test.cpp
    recognizer/beautify/tests/word_beautify_eng_test.cpp
    recognizer/kernel/tests/word_eng_test.cpp
    recognizer/kernel/tests/word_ink_tree_test.cpp
    recognizer/kernel/tests/sentence_entry_test.cpp
    recognizer/kernel/tests/word_strings_eng_test.cpp
    recognizer/kernel/tests/word_helpers_eng_test.cpp
    # Reads the word pass's records (words/word_records.h), whose kBestPaths and DPEntry the line pass's
    # records (lines/page_records.h) define again with other sizes.
    recognizer/kernel/tests/multi_ai_test.cpp
    # Reads the line pass's records (through beautify/word_ink_tree.h) beside the word pass's.
    recognizer/kernel/src/words/sentence_entry.cpp
    # The OCR front end links the kernel for these code conversions alone: in a batch they would pull in the
    # rest of the stage, whose globals the recogniser's shared library beside it defines too (the sanitizer's
    # ODR check).
    recognizer/kernel/src/single/code_convert.cpp
    # Reads the word pass's records (through words/cursive.h) beside the line pass's.
    recognizer/beautify/stroke_cut_pos.cpp
    # The word pass's own sources whose file-local names clash with a neighbour's in the word pass.
    recognizer/kernel/src/words/candidate_list.cpp
    recognizer/kernel/src/words/code_legality.cpp
    recognizer/kernel/src/words/defer_char.cpp
    recognizer/kernel/src/words/prefix_words.cpp
    recognizer/kernel/src/words/result_filter.cpp
    recognizer/kernel/src/words/string_legality.cpp
    recognizer/kernel/src/words/stroke_cuts.cpp
    recognizer/kernel/src/words/stroke_shapes.cpp
    recognizer/kernel/src/words/user_dictionary.cpp
    recognizer/kernel/src/words/word_blocks.cpp
    recognizer/kernel/src/words/word_merge.cpp
    recognizer/kernel/src/words/word_output.cpp
)

# Targets batched by source folder, one batch per folder (UNITY_BUILD_MODE GROUP): the kernel's word pass
# (words/word_records.h) and line pass (lines/page_records.h) each read a records header, and the two define
# kBestPaths and DPEntry again with other sizes.
set(HWR_UNITY_FOLDER_TARGETS hwrkernel hwrkernel_eng)

# Targets whose sources all compile alone: their file-local names clash in several places.
set(HWR_UNITY_OFF_TARGETS
    hwrdata_lib hwrfeature
    ocr_alphaline_arabic ocr_alphaline_arabic_host ocr_alphaline_cyrillic
    ocr_alphaline_engine ocr_alphaline_greek ocr_alphaline_host ocr_alphaline_tests ocr_alphaline_thai
    ocr_alphaline_thai_host ocr_alphaline_vietnamese ocr_alphaline_we_words
    ocr_cjkline_ja_tests ocr_cjkline_tests ocrbarcode ocrbarcode_tests
    ocrcharrec_line_tests ocrcjkjoin_tests ocreval ocrlayoutpage_tests ocrtrain_alpha
    structrecog
    # Static libraries inside QZRecognizer that programs also link: a batch object pulls in globals the
    # program did not ask for, and the sanitizer then sees them defined twice (its ODR check).
    hwrkernel_common structfeatures
)

function(hwr_unity_exclusions dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
            continue()
        endif()
        if(target IN_LIST HWR_UNITY_FOLDER_TARGETS)
            set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
        endif()
        get_target_property(target_dir ${target} SOURCE_DIR)
        get_target_property(sources ${target} SOURCES)
        foreach(source IN LISTS sources)
            if(source MATCHES "^\\$<")
                continue()
            endif()
            get_filename_component(path ${source} ABSOLUTE BASE_DIR ${target_dir})
            get_source_file_property(generated ${source} TARGET_DIRECTORY ${target} GENERATED)
            file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
            if(generated OR relative IN_LIST HWR_UNITY_ALONE_SOURCES)
                # By its absolute path: a relative one would be read from this folder, not the target's.
                set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES
                    SKIP_UNITY_BUILD_INCLUSION ON)
            elseif(target IN_LIST HWR_UNITY_FOLDER_TARGETS)
                get_filename_component(folder ${relative} DIRECTORY)
                string(REPLACE "/" "_" group ${folder})
                set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${group})
            endif()
        endforeach()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        hwr_unity_exclusions(${subdir})
    endforeach()
endfunction()

if(CMAKE_UNITY_BUILD)
    hwr_unity_exclusions(${CMAKE_SOURCE_DIR})
    foreach(target IN LISTS HWR_UNITY_OFF_TARGETS)
        if(TARGET ${target})
            set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
        endif()
    endforeach()
endif()
