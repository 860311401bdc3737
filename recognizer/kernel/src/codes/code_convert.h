// Character code conversion of one kernel build (code_convert.cpp): code classes, gesture codes, the
// code transfer and final tuning of a candidate list, kana partners and the traditional/simplified
// conversions. The room below the per-character stage and the adaptation, which both read code classes.
#pragma once

#include "../engine_state.h"

HWR_NAMESPACE_BEGIN

uint32_t get_char_type(uint16_t code);
int find_symbol_code(uint16_t code, const uint16_t* list);
uint16_t transfer_symbol(uint16_t code);
uint16_t FilterGesture(uint16_t code);
int transfer_code(EngineState& st, int n, CandidateEntry* list);
int final_tune(EngineState& st, int n, CandidateEntry* list);
int insert_result(EngineState& st, int i, int n, CandidateEntry* list, uint16_t code, uint32_t typeBits);
uint16_t find_hira(EngineState& st, uint16_t code);
uint16_t find_kata(EngineState& st, uint16_t code);
int ConvertB5ToGB(const uint16_t* src, uint16_t* dst, int n);
int ConvertGBToB5(const uint16_t* src, uint16_t* dst, int n);

HWR_NAMESPACE_END
