// Strokes that no character of a page holds, given back to the page: each becomes a character of its
// own (touching ones joined) and is put into the line it stands in or beside. Both builds.
#pragma once

#include "lines/segment.h"

HWR_NAMESPACE_BEGIN

// Rescues every stroke that no line holds; characters that find no line are dropped with their strokes.
// 1, or -1 when the page has no group or memory or a tree node fails.
int16_t RecoverDeleteChar(PageParam* page);
// Puts the characters of the rescue line into the group's other lines (loose: into any line they
// overlap or lie nearest to); 1.
int16_t InsertDelChar2Line(PageParam* page, bListNode* rescue, int loose);
// Fills the page's stroke tables and takes an empty group; 1, or -1 when no node is left.
int16_t InitGroup1(PageParam* page);

HWR_NAMESPACE_END
