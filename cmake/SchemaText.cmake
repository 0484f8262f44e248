# zelvar_schema_text(VAR): compiles db/schema.sql into a source file, the
# text of appserver::schemaText(), and sets VAR to its path. The server
# checks a SQLite file against it and zelvar-db creates it.
function(zelvar_schema_text var)
  file(READ ${PROJECT_SOURCE_DIR}/db/schema.sql ZELVAR_SCHEMA_SQL)
  configure_file(${PROJECT_SOURCE_DIR}/platform/appserver/SchemaText.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/SchemaText.cpp @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/db/schema.sql)
  set(${var} ${CMAKE_CURRENT_BINARY_DIR}/SchemaText.cpp PARENT_SCOPE)
endfunction()
