set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

include_directories(${PROJECT_SOURCE_DIR})
add_compile_definitions(ZUZOVAD_PRODUCT_CODE=${ZUZOVAD_PRODUCT_CODE} _GLIBCXX_ASSERTIONS)
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers -fstack-protector-strong -fno-semantic-interposition)
if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
  # GCC 12 raises these falsely inside std::string and std::optional.
  add_compile_options(-Wno-restrict -Wno-maybe-uninitialized)
else()
  # TNumberRef takes such addresses as unaligned pointers, which clang does not see in a braced list.
  set(ZUZOVAD_DIALOG_OPTIONS -Wno-address-of-packed-member)
endif()

if(ZUZOVAD_SANITIZE)
  add_compile_options(-g1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
  # Records are packed, and the vptr check would make every library name the type information of the others.
  add_compile_options(-fno-sanitize=alignment,vptr)
else()
  add_compile_options(-O2)
endif()

if(ZUZOVAD_FUZZ)
  add_compile_options(-O1 -fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()
