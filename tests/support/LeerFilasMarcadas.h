#pragma once

// A Python script for Juez::python that reads a saved grid (arguments: the file and its type,
// html, xls or xlsx) and prints one line per data row, sheet after sheet (each sheet's first row
// is the header).
// Per data row: its background (six hex digits, "" for none) and the note of its first cell, one
// line each: "fondo|nota". A row whose cells disagree on the background is written "mezcla". An
// XLS workbook fails the script when xlrd warns about it (what it would print with its defaults)
// or holds a note beyond the first column.
inline const char* leerFilas = R"(
import sys, json
ruta, tipo = sys.argv[1], sys.argv[2]
filas = []
if tipo == "html":
    from html.parser import HTMLParser
    class P(HTMLParser):
        def __init__(s):
            super().__init__(); s.cuerpo = False
        def handle_starttag(s, t, a):
            a = dict(a)
            if t == "tbody": s.cuerpo = True
            if t == "tr" and s.cuerpo:
                estilo = a.get("style") or ""
                fondo = estilo.split("#")[1][:6].upper() if "background-color: #" in estilo else ""
                filas.append(fondo + "|" + (a.get("title") or ""))
    P().feed(open(ruta, encoding="utf-8").read())
elif tipo == "xls":
    import io, xlrd
    avisos = io.StringIO()
    b = xlrd.open_workbook(ruta, formatting_info=True, logfile=avisos)
    if avisos.getvalue():
        sys.exit("xlrd avisa:\n" + avisos.getvalue())
    for s in b.sheets():
        for r in range(1, s.nrows):
            fondos = set()
            for c in range(s.ncols):
                fondo = b.xf_list[s.cell_xf_index(r, c)].background
                if fondo.fill_pattern == 0:
                    fondos.add("")
                else:
                    fondos.add("%02X%02X%02X" % b.colour_map[fondo.pattern_colour_index])
            nota = s.cell_note_map.get((r, 0))
            filas.append((fondos.pop() if len(fondos) == 1 else "mezcla") + "|" + (nota.text if nota else ""))
        if any(c != 0 for r, c in s.cell_note_map):
            sys.exit("nota fuera de la primera columna en " + s.name)
else:
    import openpyxl
    for s in openpyxl.load_workbook(ruta).worksheets:
        for fila in s.iter_rows(min_row=2):
            fondos = {c.fill.fgColor.rgb[-6:].upper() if c.fill.fill_type == "solid" else "" for c in fila}
            nota = fila[0].comment.text if fila[0].comment else ""
            filas.append((fondos.pop() if len(fondos) == 1 else "mezcla") + "|" + nota)
print("\n".join(filas))
)";
