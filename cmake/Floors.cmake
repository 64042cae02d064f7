# The floors of the house: which library of src/ may use which.
#
# Each entry is one library: the src/ folders it is built from, a colon, then the libraries it
# stands on.  A library may include the headers of those and of everything they stand on, in
# turn; nothing else: not a library beside it, not one above it.  An entry names only libraries
# listed before it, so the links cannot form a cycle.  A library is named after its first folder
# (mw_model, mw_walk_window); a file belongs to the entry with the longest folder that holds it.
# Folders that do not exist yet are places kept for later work.
#
# The build links each library to what it stands on (mw_link_floors), and the test
# floors_direction (cmake/CheckFloors.cmake) fails on any #include "<folder>/..." under src/ that
# breaks the table.  A new edge is a decision written here, never a silent include.
set(MW_FLOORS
  "core          :"
  # The map compilers need only the C runtime and core.  One library: inside it, common/ (BSP
  # file, WAD2, print hook, support code) serves qbsp/, light/ and vis/, which do not use each
  # other (a rule of the folder, not checked here).
  "compilers     : core"
  "math          : core"
  "draw          : math"
  # The software rasteriser fills the drawing layer's off-screen targets; the clip regions reach
  # it through the procedure sets it registers with the drawing layer.
  "raster        : draw"
  # Texture records, the texture manager and the image sources: what the world model uses.  The
  # WAD2 reader shares the compilers' directory check and palette table, so that the import and
  # the BSP compiler leave out the same damaged lumps.
  "textures      : raster compilers"
  # The texture bar's pop-up rows and the texture gallery choice: the portable rules of an earlier
  # texture interface that no window makes, over nothing but geometry.  The Textures bar's list
  # and info panes are the document's own and live in app/, which makes them, with the Texture
  # Options dialog their menu opens.
  "textures/bars : math"
  # One floor, one library, on purpose: the walk scene's records in walk/ (WalkNode, the model
  # holder, the camera, the planar texture projection) are built from the world model's objects,
  # and the world model keeps, draws and textures through them.  The export writers' root
  # (quake/writer) joins them: the model's export walk writes into it, and its child comparison
  # reads the model's attachments; the .MAP writer in quake/ builds on it.
  "model walk quake/writer : textures"
  # The window framework draws through the drawing layer and knows nothing of the world.
  "ui            : draw"
  "app           : ui model"
  # The walk view's panes and windows, above the application.
  "walk/window   : app"
  # The design views; the tumble window makes a walk preview pane, and the design views hold the
  # walk view's drawing while they transfer the clipboard.
  "design        : walk/window"
  # The Quake level support: the .MAP import and export, the compile driver and the Quake
  # dialogs, over the application (and through it the compilers).
  "quake         : app"
  # The surface and lighting editors: windows of the design views' kind, and the Quake
  # properties.
  "editors       : design quake"
  # The object galleries and libraries, with their walk previews; an item dragged out of a
  # gallery drops into a design view.
  "gallery       : design"
  # Movies, snapshots and the export option dialogs: the walk view's frames and the Quake export.
  "media         : walk/window quake"
  # The 3-D export writers (VRML), over the exporter base of quake/writer; the document frame
  # hands them the scene's settings before they begin.
  "export        : quake"
  # No code: the program's cursors and font file, which executables link.
  "resources     :")

# Reads the table into MW_UNITS (the libraries' first folders, lowest first) and, per unit,
# MW_FOLDERS_<id> and MW_USES_<id> (id: the folder as a C identifier).  Fails on an entry that
# names a library not listed before it, or a folder listed twice.
macro(mw_read_floors)
  set(MW_UNITS)
  set(_mw_seen_folders)
  foreach(_mw_entry IN LISTS MW_FLOORS)
    string(REGEX MATCH "^([^:]*):(.*)$" _mw_match "${_mw_entry}")
    if(NOT _mw_match)
      message(FATAL_ERROR "floors table: \"${_mw_entry}\" has no colon")
    endif()
    separate_arguments(_mw_folders UNIX_COMMAND "${CMAKE_MATCH_1}")
    separate_arguments(_mw_uses UNIX_COMMAND "${CMAKE_MATCH_2}")
    list(GET _mw_folders 0 _mw_unit)
    foreach(_mw_use IN LISTS _mw_uses)
      if(NOT _mw_use IN_LIST MW_UNITS)
        message(FATAL_ERROR "floors table: ${_mw_unit} stands on ${_mw_use}, which is not a "
                            "library listed before it")
      endif()
    endforeach()
    foreach(_mw_folder IN LISTS _mw_folders)
      if(_mw_folder IN_LIST _mw_seen_folders)
        message(FATAL_ERROR "floors table: the folder ${_mw_folder} is listed twice")
      endif()
      list(APPEND _mw_seen_folders ${_mw_folder})
    endforeach()
    string(MAKE_C_IDENTIFIER "${_mw_unit}" _mw_id)
    set(MW_FOLDERS_${_mw_id} ${_mw_folders})
    set(MW_USES_${_mw_id} ${_mw_uses})
    list(APPEND MW_UNITS ${_mw_unit})
  endforeach()
endmacro()

# The unit whose folder is the longest to hold `path` (a path under src/, file or folder), or
# "" when none does.
function(mw_unit_of path out)
  set(best "")
  set(best_length 0)
  foreach(unit IN LISTS MW_UNITS)
    string(MAKE_C_IDENTIFIER "${unit}" id)
    foreach(folder IN LISTS MW_FOLDERS_${id})
      string(LENGTH "${folder}" length)
      if((path STREQUAL folder OR path MATCHES "^${folder}/") AND length GREATER best_length)
        set(best ${unit})
        set(best_length ${length})
      endif()
    endforeach()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Every unit that `unit` stands on, directly or through others.
function(mw_units_below unit out)
  string(MAKE_C_IDENTIFIER "${unit}" id)
  set(below)
  foreach(use IN LISTS MW_USES_${id})
    mw_units_below(${use} deeper)
    list(APPEND below ${use} ${deeper})
  endforeach()
  list(REMOVE_DUPLICATES below)
  set(${out} ${below} PARENT_SCOPE)
endfunction()

# The library target of a unit: mw_ and its first folder as an identifier.
function(mw_unit_library unit out)
  string(MAKE_C_IDENTIFIER "mw_${unit}" name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

mw_read_floors()
