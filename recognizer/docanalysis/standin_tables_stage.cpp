// Stand-in of the tables stage until table finding lands: it finds no table and reports its three steps.
#include "docanalysis/analysis_page.h"

HWR_NAMESPACE_BEGIN

int16_t Process_Table_Object(AnalysisPage*, int16_t*, const AnalysisInk*, AnalysisResult* result, bool, bool,
                             AnalysisProgress progress) {
    result->tableCount = 0;
    const int share = wProgress_Remaing;
    for (int i = 0; i < 3; ++i)
        AdvanceProgress(progress, share / 3);
    return 0;
}

HWR_NAMESPACE_END
