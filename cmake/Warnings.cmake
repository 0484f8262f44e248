# Warnings for every target of the project; errors when ZELVAR_WERROR is on (CI).
add_compile_options(-Wall -Wextra -Wpedantic $<IF:$<CXX_COMPILER_ID:Clang>,-Wshadow-uncaptured-local,-Wshadow=local>
                    -Wnon-virtual-dtor -Wno-missing-field-initializers)
if(ZELVAR_WERROR)
  add_compile_options(-Werror)
endif()
