// Result-code names and display texts and the error detail.
#include "runtime/env/errors.h"

#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/noted_error.h"
#include "runtime/text/slot_table.h"
#include "runtime/text/text_build.h"
#include "runtime/text/text_lists.h"

namespace rt {
namespace {

// The most bytes of old detail that DetailKept leaves in place before ErrSetText appends new
// words, so repeated appends stay bounded.
constexpr std::uint16_t kDetailKeep = 1024;

// Names of the codes kErrFirstFailure to kErrGraphicsSupport, in code order; an empty item has no name of its own.
constexpr const char* kNames[] = {
    "Cancelado por el usuario", "Expresion Nula", "Aviso Indefinido", "Tipo Atipico", "Datos incorrectos",
    "No hay datos", "Tipos Incompatibles", "Fallo de loop", "Disco (I/O)", "Fichero I/O",
    "Ejecuci\xF3n de Procedimiento", "PRCSTCKERROR", "TRANSUPERROR", "VARHANDLERROR", "de Lectura",
    "de Escritura", "de Apertura", "de Red", "BADEXPRESION", "Interno", "FARHEAPINIERR",
    "de Entorno de Pantalla", "INDEXCMDERROR", "OUTOFMEMORY", "STRINGTOOLONG", "SINTAXERROR",
    "FEATUREREMOVED", "DIMSTRUCERROR", "BADSTRINGTYPE", "BADFILENUMBER", "FORMATFAILURE",
    "STRCONCATERR", "MEMORYALLOCERR", "EXPCALCERROR", "LOADSTRERROR", "VARNAMEERROR",
    "BADCOMMANDLINE", "STROUTBOUND", "MEMTESTERROR", "FILEOUTBOUND", "SQLERROR", "de Datos",
    "Fichero no encontrado", "Fichero Existente", "Apertura de Ficheros", "CHILDEXECERROR",
    "DATAOUTBOUND", "FILENOTINIT", "COMMONCTLERROR", "DEVICETIMEOUT", "DEVICEIOERROR",
    "SYSTEMCMDERROR", "Chequeo de usuario", "Permiso denegado", "StructMemError", "ScreenStructErr",
    "Memory Leaks", "Windows Control Error", "Memory Overflow", "Variable ScreenField", "",
    "Datos Existentes", "Solamente Acceso Local", "Soporte Grafico Insuficiente",
};
constexpr ErrCode kFirstNamed = kErrCancelled;
constexpr ErrCode kLastNamed = kErrGraphicsSupport;
// Ties the table's length to the code range, so a code added at either end without a matching name
// stops the build instead of shifting every later name.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == kLastNamed - kFirstNamed + 1);

// Given by ErrName to codes outside the table or with an empty item, and by ErrTextOf when the
// noted code is the code itself.
constexpr char kUndefined[] = "Indefinido";
// Comma list that ErrAreaName picks an item from; the area comes from the upper 16 bits of the
// noted error.
constexpr char kAreas[] =
    "STRINGINIT,STRINGASSIGN,STRCONCAT,VARNMASSIGN,SQLCONNECT,SQLEXEC,EXEC_COMPILER,Malloc-MemAcums,"
    "ExecRunTime,VarStruct,ExpExec,Sort,BufferFld,DynStrings,StructFuncs,FormatStrings,Streams,DataFile,"
    "LocalLists,Screens,Devices,HtmlScan";

// The old detail cut by whole trailing lines to at most kDetailKeep bytes; a longer text without
// any line break is dropped.
StrDesc DetailKept(StrDesc old) {
    // Each round drops the last line. For example, with 1,100 bytes whose last LF is at index
    // 1,049 after a CR, cut goes to 1,050, then 1,049, then 1,048. That is still above 1,024, so
    // the next round looks for an earlier LF.
    while (old.len > kDetailKeep) {
        std::uint16_t cut = old.len;
        while (cut > 0 && old.ptr[cut - 1] != '\n') --cut;
        // No line break is left to cut at, so nothing is kept rather than half a line.
        if (cut == 0) return StrEmpty();
        cut -= 1;  // the line feed
        if (cut > 0 && old.ptr[cut - 1] == '\r') cut -= 1;
        old.len = cut;
    }
    return old;
}

// The base text of a code (without the "Error " prefix), detail being the failure's words.
StrDesc BaseText(ErrCode code, StrDesc detail) {
    // Code 0 shows the done text, and every code up to kStatusLast shares one status caption
    // instead of a name.
    if (code == 0) return MsgText(kMsgDone);
    if (code <= kStatusLast) return MsgText(kMsgStatusCaption);
    // For these two codes the failure's own words stand in place of the name, unless they are
    // empty or an error descriptor.
    if (code == kErrDetailMessage || code == kErrBadData) {
        if (detail.len != 0 && !detail.IsError()) return detail;
    }
    return ErrName(code);
}

}  // namespace

// An error descriptor as text leaves the detail unchanged, and code is returned either way, so
// callers can return the call's result directly.
ErrCode ErrSetText(ErrCode code, StrDesc text, bool append) {
    if (text.IsError()) return code;
    std::uint16_t m = DynMark();
    StrDesc detail = text;
    if (append) {
        // The old detail is trimmed before joining, so appended details cannot grow without bound.
        StrDesc old = DetailKept(SlotGet(kRunTextsGroup, kSlotErrDetail));
        if (old.len != 0) {
            StrDesc joined = StrConcat(StrConcat(old, S("\r\n")), text);
            // If the join fails, the new text alone becomes the detail.
            if (!joined.IsError()) detail = joined;
        }
    }
    // The mark was taken before the concatenations, so their scratch room is given back once the
    // detail has been set in its slot.
    SlotSet(kRunTextsGroup, kSlotErrDetail, detail);
    DynRelease(m);
    return code;
}

StrDesc ErrDetail() { return SlotGet(kRunTextsGroup, kSlotErrDetail); }

// The code minus kFirstNamed indexes kNames; an empty item falls through to kUndefined.
StrDesc ErrName(ErrCode code) {
    if (code >= kFirstNamed && code <= kLastNamed) {
        StrDesc name = StrFromC(kNames[code - kFirstNamed]);
        if (name.len != 0) return name;
    }
    return S(kUndefined);
}

// Area 0 means no area and gives the empty text; any other area picks the matching comma item of
// kAreas.
StrDesc ErrAreaName(std::uint16_t area) {
    if (area == 0) return StrEmpty();
    return Item(S(kAreas), ',', area);
}

StrDesc ErrText(ErrCode code) { return ErrTextOf(code, ErrDetail()); }

StrDesc ErrTextOf(ErrCode code, StrDesc detail) {
    std::uint16_t m = DynMark();
    StrDesc base;
    // When ErrSeesNoted holds, the base text is that of the code ErrSeenCode gives. If that is the
    // code itself, the base text is kUndefined.
    if (ErrSeesNoted(code)) {
        const ErrCode noted = ErrSeenCode(code);
        base = noted != code ? BaseText(noted, detail) : S(kUndefined);
    } else {
        base = BaseText(code, detail);
    }
    // Codes below kErrSerious show the base text alone, with no prefix, area or detail.
    if (code < kErrSerious) return DynKeep(m, base);
    StrDesc text = StrConcat(MsgText(kMsgErrorPrefix), base);
    std::uint16_t area = static_cast<std::uint16_t>(ErrNoted() >> 16);
    // The result has the shape: prefix, base, "(" area name ")", and then ": " with the detail,
    // the last two only when present. DynKeep leaves only this text above the caller's mark.
    if (area != 0) text = StrConcat(text, StrConcat(StrConcat(S("("), ErrAreaName(area)), S(")")));
    if (detail.len != 0 && !detail.IsError()) text = StrConcat(text, StrConcat(S(": "), detail));
    return DynKeep(m, text);
}

// This must agree with ErrTextOf: serious codes append the detail, and the two message codes use
// it as their base text.
bool ErrTextHoldsDetail(ErrCode code) {
    return code >= kErrSerious || code == kErrDetailMessage || code == kErrBadData;
}

}  // namespace rt
