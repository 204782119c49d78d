# Protocol Buffers schemas compiled at build time.
#
#   dialer_protobuf(<out-var> <file.proto>...)
#     Runs protoc on each schema (paths relative to the current folder) and puts the
#     generated C++ sources into <out-var>. Generated files land under
#     build/generated/<folder>/ and are included from the repository root:
#     #include "app/calling/AdMessages.pb.h". Link protobuf::libprotobuf-lite
#     (schemas here use the lite runtime) or protobuf::libprotobuf.

find_package(Protobuf REQUIRED)

function(dialer_protobuf outvar)
  file(RELATIVE_PATH folder ${DIALER_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  set(outdir ${CMAKE_BINARY_DIR}/generated/${folder})
  set(generated)
  foreach(proto ${ARGN})
    get_filename_component(abs ${proto} ABSOLUTE)
    get_filename_component(name ${proto} NAME_WE)
    set(cc ${outdir}/${name}.pb.cc)
    set(h ${outdir}/${name}.pb.h)
    add_custom_command(
      OUTPUT ${cc} ${h}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
      COMMAND protobuf::protoc --proto_path=${DIALER_ROOT} --cpp_out=${CMAKE_BINARY_DIR}/generated ${abs}
      DEPENDS ${abs} protobuf::protoc
      COMMENT "protoc ${folder}/${proto}"
      VERBATIM)
    list(APPEND generated ${cc} ${h})
  endforeach()
  # Generated code is not ours to warn about.
  set_source_files_properties(${generated} PROPERTIES GENERATED ON COMPILE_OPTIONS "-w")
  set(${outvar} ${generated} PARENT_SCOPE)
endfunction()
