/* The public header must stay plain C: this file compiles it as C. */
#include <hwrkernel/hwr_api.h>

int hwr_header_c_point_size(void) {
    return (int)sizeof(point_type);
}
