# Shared target settings: warnings, precompiled Qt headers.

# Every folder of the layout under src/ (tests/ mirrors it); a folder joins the build
# as soon as it has a CMakeLists.txt.
set(QZ_FOLDERS
  platform/vb platform/win platform/ui platform/ado platform/com platform/zip
  platform/crypt platform/mail platform/http platform/sheet platform/widgets platform/imaging
  core catalog commands mainwindow grid catalog/build catalog/seed recordform reports schedulelink richtext branding
  controls/shared controls/schedule controls/colour
  tools/querydesigner tools/reportviewer tools/wizard tools/jethelper tools/bulkmail
  install/builder install/helper install/stub install/bootstrap
  web
  app)

# Adds every folder of `folders` below the current source folder that has a CMakeLists.txt.
macro(qz_add_folders)
  foreach(_folder ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_folder}/CMakeLists.txt)
      add_subdirectory(${_folder})
    endif()
  endforeach()
endmacro()

# One precompiled header for every target: a GCC PCH of the Qt headers is over 200 MB, so
# a copy per target would fill the disk of a small build machine. It holds the Qt Widgets
# and Gui headers most windows include too. It takes their include folders but not their
# defines (QT_WIDGETS_LIB ...): a target that links Qt Core alone must find the same
# defines in it, which clang checks.
add_library(qz_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_link_libraries(qz_pch PRIVATE Qt6::Core)
target_include_directories(qz_pch SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_options(qz_pch PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
target_precompile_headers(qz_pch PRIVATE
  <QtCore/QString> <QtCore/QVariant> <QtCore/QList> <QtCore/QHash>
  <QtCore/QDateTime> <QtCore/QStringList> <QtCore/QByteArray>
  <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QPointer> <QtCore/QTimer>
  <QtCore/QRegularExpression>
  <QtGui/QPainter> <QtGui/QKeyEvent> <QtGui/QImage> <QtGui/QFont> <QtGui/QPixmap>
  <QtWidgets/QApplication> <QtWidgets/QWidget> <QtWidgets/QDialog> <QtWidgets/QPushButton>
  <QtWidgets/QLabel> <QtWidgets/QLineEdit> <QtWidgets/QComboBox> <QtWidgets/QCheckBox>
  <QtWidgets/QToolButton> <QtWidgets/QBoxLayout> <QtWidgets/QAbstractItemView>
  <QtWidgets/QTreeWidget> <QtWidgets/QStyle> <QtWidgets/QMenu> <QtWidgets/QTabWidget>
  <QtWidgets/QScrollBar> <QtWidgets/QStatusBar> <QtWidgets/QToolBar> <QtWidgets/QMainWindow>
  <QtWidgets/QPlainTextEdit>
  <memory> <vector> <functional>)

function(qz_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter
    # In a unity batch each source is an included file, for which GCC takes a class with a
    # member of a file-local type for one seen by several files.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  get_target_property(_type ${target} TYPE)
  if(NOT _type STREQUAL "INTERFACE_LIBRARY")
    target_precompile_headers(${target} REUSE_FROM qz_pch)
    # The header lists Qt Widgets headers: a target of Qt Core alone finds them too.
    target_include_directories(${target} SYSTEM PRIVATE
      $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
  endif()
endfunction()

# qz_library(<target> [STATIC|MODULE] SOURCES ... PUBLIC_LIBS ... PRIVATE_LIBS ...)
# A folder's library; its folder is on the include path of everything that links it
# as <folder-relative-to-src>/Header.h.
# Shared unless told otherwise: several libraries keep process state (object registry,
# dialog seam, settings root, session, registered writers), and the program, its tests and
# every plug-in it loads must see one copy of each. STATIC is for the self-extractor's own
# copies (<target>_static, from the same sources), which run where none of ours is.
function(qz_library target)
  cmake_parse_arguments(A "STATIC;MODULE" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  set(kind SHARED)
  if(A_STATIC)
    set(kind STATIC)
  elseif(A_MODULE)
    set(kind MODULE)
  endif()
  add_library(${target} ${kind} ${A_SOURCES})
  # No <target>_EXPORTS define: every symbol is visible anyway, and the same flags as a
  # static build let the compiler cache serve either.
  set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
  qz_target_defaults(${target})
endfunction()

# qz_resources(<target> <file.qrc> ...): the compiled resources join <target> from an object
# library of their own. A target's own custom commands (rcc) wait until everything it links
# is linked, and every compile of the target would wait with them.
function(qz_resources target)
  if(ARGN)
    add_library(${target}_resources OBJECT ${ARGN})
    set_target_properties(${target}_resources PROPERTIES AUTORCC ON AUTOMOC OFF)
    target_link_libraries(${target}_resources PRIVATE Qt6::Core)
    target_link_libraries(${target} PRIVATE ${target}_resources)
  endif()
endfunction()

# qz_test(<name> SOURCES ... LIBS ...): one GoogleTest program whose cases become ctest tests,
# labelled with the program's name (ctest -L <name>).
# The shared test main sets up Qt (offscreen, en_US) and the scripted dialog answerer.
function(qz_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE qz_testmain ${A_LIBS})
  qz_target_defaults(${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES TIMEOUT ${A_TIMEOUT}
               LABELS ${name}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FONT_DPI=96;LANG=C.UTF-8;LC_ALL=C.UTF-8")
endfunction()

# moc runs only where there is something to moc. A target none of whose sources (nor the
# header beside each .cpp, which moc reads too) holds Q_OBJECT, Q_GADGET or Q_NAMESPACE, or
# includes a moc file, builds without AUTOMOC: no moc step and no mocs_compilation.cpp to
# compile (scripts/build configures again when the files holding these macros change).
# Where every moc'd header's output is included by its .cpp ("moc_<header>.cpp" at its end,
# compiled in the unity batch that already read the header), mocs_compilation.cpp is a stub
# that needs no precompiled header.
function(qz_automoc_where_needed)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      get_target_property(automoc ${target} AUTOMOC)
      if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY" OR NOT automoc)
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      set(files)
      foreach(source ${sources})
        if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(h|hpp|cpp|cxx|cc)$")
          continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
        list(APPEND files ${source})
        if(source MATCHES "^(.*)\\.(cpp|cxx|cc)$")
          foreach(header ${CMAKE_MATCH_1}.h ${CMAKE_MATCH_1}.hpp ${CMAKE_MATCH_1}_p.h)
            if(EXISTS ${header})
              list(APPEND files ${header})
            endif()
          endforeach()
        endif()
      endforeach()
      list(REMOVE_DUPLICATES files)
      set(moc_headers)
      set(included)
      set(moc_in_sources OFF)
      foreach(file ${files})
        if(NOT EXISTS ${file})
          continue()  # generated later
        endif()
        # moc's own rule: the macro first on its line.
        file(STRINGS ${file} lines REGEX
          "^[ \t]*(Q_OBJECT|Q_GADGET|Q_GADGET_EXPORT|Q_NAMESPACE|Q_NAMESPACE_EXPORT)([^A-Za-z0-9_]|$)|^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*(moc_[^\">/]*\\.cpp|\\.moc)[\">]")
        foreach(line ${lines})
          if(line MATCHES "moc_([^\">/]*)\\.cpp")
            list(APPEND included ${CMAKE_MATCH_1})
          elseif(file MATCHES "\\.(h|hpp)$")
            get_filename_component(base ${file} NAME_WE)
            list(APPEND moc_headers ${base})
          else()
            set(moc_in_sources ON)  # a class in a .cpp, moc'd through its "<file>.moc"
          endif()
        endforeach()
      endforeach()
      if(NOT moc_headers AND NOT included AND NOT moc_in_sources)
        set_target_properties(${target} PROPERTIES AUTOMOC OFF)
        continue()
      endif()
      if(included)
        list(REMOVE_ITEM moc_headers ${included})
      endif()
      get_target_property(binary_dir ${target} BINARY_DIR)
      if(NOT moc_headers)
        set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
          TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endwhile()
endfunction()
