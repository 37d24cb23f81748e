# floating-point.cmake - float is float and double is double on every
# target: each operation rounds to its own type, as the program's numbers
# are written (a plot's ticks and labels are single precision to the last
# bit; the generator is double precision to the last bit).
#   - 32-bit x86 computes with the x87 unit by default, in 80-bit registers
#     that keep excess precision until a value is stored: there the SSE2
#     unit does the arithmetic instead (-msse2 -mfpmath=sse), as on x86-64.
#   - Any other target that evaluates in a wider type (FLT_EVAL_METHOD not
#     0) is refused here, before anything is built.
include(CheckCXXSourceCompiles)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86|x86_64|AMD64|amd64)$" AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_compile_options(-msse2 -mfpmath=sse)
  set(CMAKE_REQUIRED_FLAGS "-msse2 -mfpmath=sse")
endif()
check_cxx_source_compiles([[
#include <cfloat>
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic is not done in float");
int main() { return 0; }
]] ECG_FLOAT_EVAL_IS_0)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT ECG_FLOAT_EVAL_IS_0)
  message(FATAL_ERROR "The compiler evaluates float arithmetic in a wider type on this target "
                      "(FLT_EVAL_METHOD is not 0); the plot's numbers would not be those of "
                      "single precision. Choose flags that make it 0.")
endif()
