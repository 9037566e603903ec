# The layer order of the program's libraries, bottom first, and its checks:
# a library links only libraries of the layers below its own, never one
# above, never in a cycle, and no screens library (cw_*_screens) links
# another; a file of src/A includes headers of src/B only when B is A's own
# folder or a layer below A. The configure step checks the links of the cw_*
# targets (cirro_check_layer_links); the test layer_includes checks the
# #include lines of src/ (check_layers.cmake).
#
# cirro_layer(NAME [ABOVE LAYER...] [NOT LAYER...]): NAME lies above the
# layers named and everything below them, except the NOT ones.

function(cirro_layer name)
  cmake_parse_arguments(L "" "" "ABOVE;NOT" ${ARGN})
  set(below ${L_ABOVE})
  foreach(layer IN LISTS L_ABOVE)
    if(NOT DEFINED CIRRO_LAYER_${layer}_BELOW)
      message(FATAL_ERROR "Layer order: ${name} is declared above ${layer}, which is not declared before it")
    endif()
    list(APPEND below ${CIRRO_LAYER_${layer}_BELOW})
  endforeach()
  if(below)
    list(REMOVE_DUPLICATES below)
  endif()
  if(L_NOT)
    list(REMOVE_ITEM below ${L_NOT})
  endif()
  set(CIRRO_LAYER_${name}_BELOW "${below}" PARENT_SCOPE)
  set(CIRRO_LAYERS ${CIRRO_LAYERS} ${name} PARENT_SCOPE)
endfunction()

set(CIRRO_LAYERS "")
cirro_layer(platform)
cirro_layer(geo ABOVE platform)
cirro_layer(memory ABOVE geo)
cirro_layer(navdb ABOVE memory)
cirro_layer(aircraft ABOVE navdb)
cirro_layer(route ABOVE aircraft)
cirro_layer(compute ABOVE route)
cirro_layer(optimizer ABOVE compute)          # src/compute/optimizer
cirro_layer(reports ABOVE optimizer)
# The toolkit beside the computation: the platform and the swap store only.
cirro_layer(ui ABOVE memory)
# The chart draws through the toolkit's drawing layer.
cirro_layer(chart ABOVE reports ui)
cirro_layer(navbuild ABOVE navdb)
cirro_layer(session ABOVE chart NOT ui)
cirro_layer(screens ABOVE session ui)          # src/*/screens, each its subsystem's top
cirro_layer(shell ABOVE screens navbuild)
cirro_layer(cli ABOVE shell)                    # cirro
cirro_layer(app ABOVE shell)                    # src/shell/app, the program

# Today's edges against the order, allowed until the work that removes them
# is merged: "cw_a -> cw_b" for a link, "a/b -> c/d" for the includes of the
# files of src/a/b from src/c/d.
set(CIRRO_LAYER_EXCEPTIONS
  "cw_chart_screens -> cw_navdb_screens"
  "cw_compute_screens -> cw_aircraft_screens"
  "cw_compute_screens -> cw_reports_screens"
  "cw_compute_screens -> cw_route_screens"
  "cw_route_screens -> cw_navdb_screens"
  "cw_route_screens -> cw_compute_screens"
  "cw_route_screens -> cw_reports_screens"
  "cw_route_screens -> cw_aircraft_screens"
  "chart/screens -> navdb/screens"
  "compute/screens -> aircraft/screens"
  "compute/screens -> reports/screens"
  "compute/screens -> route/screens"
  "route/screens -> aircraft/screens"
  "route/screens -> compute/screens"
  "route/screens -> navdb/screens"
  "route/screens -> reports/screens"
  "chart -> shell"
)

# The layer of a cw_* library ("" when it is in none) and the layer of a
# folder of src/ ("route/screens" -> screens, "compute/optimizer" ->
# optimizer, "shell/app" -> app).
function(cirro_layer_of_target target out)
  string(REGEX REPLACE "^cw_" "" name "${target}")
  if(name MATCHES "_screens$")
    set(name screens)
  endif()
  if(name IN_LIST CIRRO_LAYERS)
    set(${out} ${name} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(cirro_layer_of_folder folder out)
  if(folder MATCHES "/screens$")
    set(layer screens)
  elseif(folder STREQUAL "compute/optimizer")
    set(layer optimizer)
  elseif(folder STREQUAL "shell/app")
    set(layer app)
  else()
    set(layer ${folder})
  endif()
  if(layer IN_LIST CIRRO_LAYERS)
    set(${out} ${layer} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# Checks a link graph given as "cw_a -> cw_b" edges; every problem is named
# in one FATAL_ERROR. Edges listed in CIRRO_LAYER_EXCEPTIONS are left out.
function(cirro_check_layer_graph)
  set(problems "")
  set(edges "")
  set(nodes "")
  foreach(edge IN LISTS ARGN)
    if(edge IN_LIST CIRRO_LAYER_EXCEPTIONS)
      continue()
    endif()
    string(REGEX MATCH "^([A-Za-z0-9_]+) -> ([A-Za-z0-9_]+)$" parsed "${edge}")
    if(NOT parsed)
      message(FATAL_ERROR "Layer check: cannot read the edge \"${edge}\"")
    endif()
    set(from ${CMAKE_MATCH_1})
    set(to ${CMAKE_MATCH_2})
    if(from STREQUAL to)
      continue()
    endif()
    list(APPEND edges "${edge}")
    list(APPEND nodes ${from} ${to})
    set(out_${from} ${out_${from}} ${to})
    cirro_layer_of_target(${from} from_layer)
    cirro_layer_of_target(${to} to_layer)
    if(NOT from_layer)
      list(APPEND problems "${from} is in no layer of the order (cmake/layers.cmake)")
    elseif(NOT to_layer)
      list(APPEND problems "${to} (linked by ${from}) is in no layer of the order (cmake/layers.cmake)")
    elseif(from_layer STREQUAL "screens" AND to_layer STREQUAL "screens")
      list(APPEND problems "${edge}: a screens library links another screens library")
    elseif(NOT to_layer IN_LIST CIRRO_LAYER_${from_layer}_BELOW)
      list(APPEND problems "${edge}: ${from} (layer ${from_layer}) links a library of layer ${to_layer}, which is not below it")
    endif()
  endforeach()

  # Cycles: take away, again and again, the libraries that link none of the
  # libraries left; whatever remains lies on a cycle or leads into one.
  if(nodes)
    list(REMOVE_DUPLICATES nodes)
  endif()
  set(left ${nodes})
  set(changed TRUE)
  while(changed)
    set(changed FALSE)
    foreach(n IN LISTS left)
      set(leaf TRUE)
      foreach(m IN LISTS out_${n})
        if(m IN_LIST left)
          set(leaf FALSE)
          break()
        endif()
      endforeach()
      if(leaf)
        list(REMOVE_ITEM left ${n})
        set(changed TRUE)
      endif()
    endforeach()
  endwhile()
  if(left)
    # Walk from one of them until a library comes round again: that is a cycle.
    list(GET left 0 n)
    set(path "")
    while(NOT n IN_LIST path)
      list(APPEND path ${n})
      foreach(m IN LISTS out_${n})
        if(m IN_LIST left)
          set(n ${m})
          break()
        endif()
      endforeach()
    endwhile()
    list(FIND path ${n} start)
    list(SUBLIST path ${start} -1 cycle)
    list(APPEND cycle ${n})
    list(JOIN cycle " -> " cycle_text)
    list(APPEND problems "a cycle of links: ${cycle_text}")
  endif()

  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Layer order broken:\n  ${text}")
  endif()
endfunction()

# The links of every cw_* library defined under src/, checked against the order.
function(cirro_check_layer_links)
  get_property(dirs DIRECTORY "${PROJECT_SOURCE_DIR}" PROPERTY SUBDIRECTORIES)
  set(edges "")
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    if(NOT dir MATCHES "^${PROJECT_SOURCE_DIR}/src/")
      continue()
    endif()
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      if(NOT target MATCHES "^cw_")
        continue()
      endif()
      cirro_layer_of_target(${target} layer)
      if(NOT layer)
        message(FATAL_ERROR "Layer order: ${target} is in no layer of the order (cmake/layers.cmake)")
      endif()
      get_target_property(links ${target} LINK_LIBRARIES)
      foreach(link IN LISTS links)
        if(link MATCHES "^cw_")
          list(APPEND edges "${target} -> ${link}")
        endif()
      endforeach()
    endforeach()
  endwhile()
  cirro_check_layer_graph(${edges})
endfunction()
