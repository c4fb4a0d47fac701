#pragma once

// A Python script for Juez::python that checks the drawing records behind the cell notes of an
// XLS workbook (argument: the file), which xlrd reads past without looking: every OfficeArt
// container's length against what it holds (the sheet's drawing joined from its MSODRAWING
// records, the drawing group from MSODRAWINGGROUP and its CONTINUE records); the drawing group's
// counts (drawings, shapes, clusters, the largest shape id) against the drawings found; every
// shape id inside a cluster that its drawing owns, each cluster's count of ids used, drawing ids
// from 1 to at most 4,094; per sheet the records in order (MSODRAWING, OBJ of a note, MSODRAWING,
// TXO and its CONTINUE records, then the NOTE records before WINDOW2), object ids unique and each
// NOTE naming one, the note's shape anchored beside its cell; and no record body over 8,224 bytes.
// Prints "dibujos D formas F racimos C" and exits 0, or names every fault on standard error and
// exits 1.
inline const char* revisarNotasXls = R"py(
import sys, io, struct
from collections import Counter
from xlrd import compdoc
fallos = []
def falla(m):
    fallos.append(m)
log = io.StringIO()
doc = compdoc.CompDoc(open(sys.argv[1], "rb").read(), logfile=log)
mem, base, tam = doc.locate_named_stream("Workbook")
w = bytes(mem[base:base + tam])

def subflujo(pos):
    regs = []
    while True:
        tipo, largo = struct.unpack_from("<HH", w, pos)
        if largo > 8224:
            falla("registro %04X de %d bytes en %d" % (tipo, largo, pos))
        regs.append((tipo, w[pos + 4:pos + 4 + largo]))
        pos += 4 + largo
        if tipo == 0x000A:
            return regs

def arte(d, desde, hasta, donde):
    nodos = []
    pos = desde
    while pos < hasta:
        if pos + 8 > hasta:
            falla("%s: cabecera cortada en %d" % (donde, pos))
            break
        vi, tipo, largo = struct.unpack_from("<HHI", d, pos)
        fin = pos + 8 + largo
        if fin > hasta:
            falla("%s: %04X de %d bytes pasa de su contenedor" % (donde, tipo, largo))
            break
        ver, inst = vi & 0xF, vi >> 4
        hijos = arte(d, pos + 8, fin, donde) if ver == 0xF else None
        nodos.append((ver, inst, tipo, d[pos + 8:fin], hijos))
        pos = fin
    return nodos

def unido(regs, i):
    d = regs[i][1]
    j = i + 1
    while j < len(regs) and regs[j][0] == 0x003C:
        d += regs[j][1]
        j += 1
    return d, j

glob = subflujo(0)
hojas = [struct.unpack_from("<I", d, 0)[0] for t, d in glob if t == 0x0085]
grupos = [i for i, (t, d) in enumerate(glob) if t == 0x00EB]
dgg = None
if len(grupos) > 1:
    falla("más de un MSODRAWINGGROUP")
if grupos:
    d, _ = unido(glob, grupos[0])
    raiz = arte(d, 0, len(d), "grupo")
    if len(raiz) != 1 or raiz[0][2] != 0xF000 or 8 + len(raiz[0][3]) != len(d):
        falla("el grupo no es un solo OfficeArtDggContainer")
    else:
        hijos = raiz[0][4]
        if not hijos or hijos[0][2] != 0xF006:
            falla("el grupo no empieza por el dgg")
        else:
            c = hijos[0][3]
            spidMax, cidcl, cspSaved, cdgSaved = struct.unpack_from("<IIII", c, 0)
            if len(c) != 16 + 8 * (cidcl - 1):
                falla("dgg de %d bytes con cidcl %d" % (len(c), cidcl))
            racimos = [struct.unpack_from("<II", c, 16 + 8 * k) for k in range((len(c) - 16) // 8)]
            dgg = (spidMax, cidcl, cspSaved, cdgSaved, racimos)

dibujos = {}
usados = Counter()
total = 0
for h, inicio in enumerate(hojas):
    regs = subflujo(inicio)
    donde = "Hoja%d" % (h + 1)
    datos = b"".join(d for t, d in regs if t == 0x00EC)
    objetos, notas, filas = [], [], []
    i = 0
    fin_objetos = None
    while i < len(regs):
        t, d = regs[i]
        if t == 0x005D:
            ot, oid = struct.unpack_from("<HH", d, 4)
            subs = []
            p = 0
            while p + 4 <= len(d):
                ft, cb = struct.unpack_from("<HH", d, p)
                subs.append(ft)
                p += 4 + cb
                if ft == 0:
                    break
            if ot != 0x19 or subs != [0x15, 0x0D, 0x00] or p != len(d):
                falla("%s: OBJ %d no es una nota (%s)" % (donde, oid, subs))
            if regs[i - 1][0] != 0x00EC or regs[i + 1][0] != 0x00EC or regs[i + 2][0] != 0x01B6:
                falla("%s: OBJ %d fuera de MSODRAWING, OBJ, MSODRAWING, TXO" % (donde, oid))
            cch, cbRuns = struct.unpack_from("<HH", regs[i + 2][1], 10)
            j = i + 3
            leidos = 0
            while leidos < cch and regs[j][0] == 0x003C:
                leidos += (len(regs[j][1]) - 1) // (2 if regs[j][1][0] else 1)
                j += 1
            if leidos != cch or cbRuns != 16 or regs[j][0] != 0x003C or len(regs[j][1]) != 16:
                falla("%s: el texto del objeto %d no sigue a su TXO" % (donde, oid))
            objetos.append(oid)
            fin_objetos = j
        elif t == 0x001C:
            fila, col, opciones, oid = struct.unpack_from("<HHHH", d, 0)
            if fin_objetos is None or i < fin_objetos:
                falla("%s: NOTE antes de los objetos" % donde)
            notas.append(oid)
            filas.append(fila)
        elif t == 0x023E and notas and regs[i - 1][0] != 0x001C:
            falla("%s: WINDOW2 no sigue a las notas" % donde)
        i += 1
    if len(set(objetos)) != len(objetos) or 0 in objetos or sorted(notas) != sorted(objetos):
        falla("%s: ids de objetos %s y de notas %s" % (donde, objetos[:5], notas[:5]))
    if not datos:
        if objetos:
            falla("%s: objetos sin dibujo" % donde)
        continue
    raiz = arte(datos, 0, len(datos), donde)
    if len(raiz) != 1 or raiz[0][2] != 0xF002 or 8 + len(raiz[0][3]) != len(datos):
        falla("%s: el dibujo no es un solo OfficeArtDgContainer" % donde)
        continue
    hijos = raiz[0][4]
    if len(hijos) != 2 or hijos[0][2] != 0xF008 or hijos[1][2] != 0xF003:
        falla("%s: el dibujo no tiene dg y grupo" % donde)
        continue
    dgid = hijos[0][1]
    csp, spidCur = struct.unpack_from("<II", hijos[0][3], 0)
    formas = hijos[1][4]
    ids = []
    for k, f in enumerate(formas):
        partes = [n[2] for n in (f[4] or [])]
        esperadas = [0xF009, 0xF00A] if k == 0 else [0xF00A, 0xF00B, 0xF010, 0xF011, 0xF00D]
        if f[2] != 0xF004 or partes != esperadas:
            falla("%s: forma %d con %s" % (donde, k, ["%04X" % p for p in partes]))
            continue
        fsp = next(n for n in f[4] if n[2] == 0xF00A)
        spid, banderas = struct.unpack_from("<II", fsp[3], 0)
        if k == 0 and (banderas & 5) != 5:
            falla("%s: la primera forma no es el grupo" % donde)
        if k > 0:
            if fsp[1] != 202 or banderas != 0x0A00:
                falla("%s: forma %d no es un cuadro de texto anclado" % (donde, k))
            arriba = struct.unpack_from("<H", f[4][2][3], 6)[0]
            if k - 1 < len(filas) and not (filas[k - 1] - 5 <= arriba <= filas[k - 1]):
                falla("%s: la nota de la fila %d está anclada en la fila %d" % (donde, filas[k - 1], arriba))
        ids.append(spid)
    if csp != len(formas) or not ids or spidCur != max(ids) or len(set(ids)) != len(ids):
        falla("%s: dg dice %d formas y la última %d; hay %d" % (donde, csp, spidCur, len(formas)))
    if len(formas) != len(objetos) + 1:
        falla("%s: %d formas para %d objetos" % (donde, len(formas), len(objetos)))
    if dgid in dibujos or not 1 <= dgid <= 0xFFE:
        falla("%s: dibujo %d repetido o fuera de 1..4094" % (donde, dgid))
    dibujos[dgid] = ids
    total += len(ids)
    for s in ids:
        usados[(s // 1024, dgid)] += 1

if fallos == [] and (dgg is None) != (not dibujos):
    falla("grupo de dibujos %s con %d dibujos" % ("presente" if dgg else "ausente", len(dibujos)))
if dgg:
    spidMax, cidcl, cspSaved, cdgSaved, racimos = dgg
    if cdgSaved != len(dibujos) or sorted(dibujos) != list(range(1, len(dibujos) + 1)):
        falla("dgg: %d dibujos guardados, hay %s" % (cdgSaved, sorted(dibujos)))
    if cspSaved != total:
        falla("dgg: %d formas guardadas, hay %d" % (cspSaved, total))
    todos = [s for ids in dibujos.values() for s in ids]
    if not (max(todos) < spidMax < 0x03FFD7FF):
        falla("dgg: spidMax %d con la mayor forma %d" % (spidMax, max(todos)))
    for (racimo, dgid), n in usados.items():
        if not 1 <= racimo <= len(racimos) or racimos[racimo - 1] != (dgid, n):
            falla("dgg: racimo %d con %d formas del dibujo %d; dice %s" % (racimo, n, dgid,
                  racimos[racimo - 1] if 1 <= racimo <= len(racimos) else "nada"))
    if len(usados) != len(racimos):
        falla("dgg: %d racimos, %d en uso" % (len(racimos), len(usados)))
if fallos:
    sys.exit("\n".join(fallos[:20]))
print("dibujos %d formas %d racimos %d" % (len(dibujos), total, len(dgg[4]) if dgg else 0))
)py";
