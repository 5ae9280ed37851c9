#!/usr/bin/env python3
"""Builds the resources embedded in the program from the official reference tables.

Usage: gerar-recursos-fiscais.py <refdata folder> <output .cpp> <set>

Sets (resource names compared without regard to case at run time):
  servicos   the fiscal engine's web-service directory (fiscal/engine/FiscDiretorioServicos.h):
             FiscNFeServicos, FiscServicos  the directory in INI form (NF-e and NFC-e)
  tabelas    the reference tables (common/tabelas/FiscRecursos.h):
             municipios.csv                 IBGE code, name, UF
             paises.csv                     country codes of the national table
             lc116.csv                      service-list items
             ncm.csv                        the NCM codes of 8 digits with their validity
                                            (code,dini_vig,dfim_vig; no descriptions)
When the folder or a table is missing the resource is simply absent and the program
reports it at run time; the tables themselves never enter the repository.
"""
import csv
import io
import os
import re
import sys

SERVICE_KEYS = {
    "NFeStatusServico4": "NfeStatusServico",
    "NFeAutorizacao4": "NFeAutorizacao",
    "NFeRetAutorizacao4": "NFeRetAutorizacao",
    "NFeConsultaProtocolo4": "NfeConsultaProtocolo",
    "NFeInutilizacao4": "NfeInutilizacao",
    "NFeRecepcaoEvento4": "RecepcaoEvento",
    "CadConsultaCadastro4": "NfeConsultaCadastro",
    "NFeDistribuicaoDFe": "NFeDistribuicaoDFe",
    "RecepcaoEPEC": "EventoEPEC",
    "EPECStatusServico": "EPECStatusServico",
    "CscNFCe": "AdministrarCSCNFCe",
}
MODEL_PREFIX = {"55": "NFe", "65": "NFCe"}
ENV_LETTER = {"producao": "P", "homologacao": "H"}


def warn(msg):
    print("gerar-recursos-fiscais: " + msg, file=sys.stderr)


def read_csv(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def source_note(refdata, table):
    """The source cell of the table's row in SOURCES.md and the latest date it names."""
    path = os.path.join(refdata, "SOURCES.md")
    if not os.path.exists(path):
        return "", ""
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("| `%s`" % table):
                cells = [c.strip() for c in line.strip().strip("|").split("|")]
                text = " | ".join(cells[3:5]) if len(cells) >= 5 else ""
                dates = re.findall(r"\b(20\d\d-\d\d(?:-\d\d)?)\b", text)
                return text, (max(dates) if dates else "")
    return "", ""


def build_directory(refdata):
    services = read_csv(os.path.join(refdata, "sefaz-nfe-services.csv"))
    authorizers = {r["state"]: r for r in read_csv(os.path.join(refdata, "sefaz-autorizadores.csv"))}
    qr_rows = read_csv(os.path.join(refdata, "nfce-qrcode-urls.csv"))

    # rows[(model, authorizer, state, env)] = {key: url}
    rows = {}
    for r in services:
        name = SERVICE_KEYS.get(r["service"])
        if not name:
            warn("serviço desconhecido ignorado: %s" % r["service"])
            continue
        url = r["url"].strip()
        if not url.lower().startswith("https://"):
            warn("endereço sem https ignorado: %s" % url)
            continue
        key = "%s_%s" % (name, r["version"].strip())
        rows.setdefault((r["model"], r["authorizer"], r["state"], r["environment"]), {})[key] = url

    sections = {}   # name -> dict(key -> value), insertion ordered
    order = []

    def section(name):
        if name not in sections:
            sections[name] = {}
            order.append(name)
        return sections[name]

    for model, prefix in MODEL_PREFIX.items():
        auth_col = "nfe55_authorizer" if model == "55" else "nfce65_authorizer"
        for env, letter in ENV_LETTER.items():
            # Shared sections: what every state served by an authorizer has in common.
            served = {}
            for st, a in authorizers.items():
                auth = a[auth_col].strip()
                if auth and auth != st:
                    served.setdefault(auth, []).append(st)
            shared = {}
            for auth, states in sorted(served.items()):
                common = None
                for st in states:
                    keys = rows.get((model, auth, st, env), {})
                    items = set(keys.items())
                    common = items if common is None else common & items
                shared[auth] = dict(sorted(common or set()))
                s = section("%s_%s_%s" % (prefix, auth, letter))
                s.update(shared[auth])

            for st in sorted(authorizers):
                auth = authorizers[st][auth_col].strip()
                s = section("%s_%s_%s" % (prefix, st, letter))
                if auth == st:
                    s.update(sorted(rows.get((model, st, st, env), {}).items()))
                elif auth:
                    own = rows.get((model, auth, st, env), {})
                    for k, v in sorted(own.items()):
                        if shared[auth].get(k) != v:
                            s[k] = v
                    s["Usar"] = "%s_%s_%s" % (prefix, auth, letter)
                # Other authorizers serving this state (registry query of another
                # authority) stay as the state's own keys.
                for (m, a, rst, e), keys in sorted(rows.items()):
                    if m == model and rst == st and e == env and a not in (st, auth) \
                            and not a.startswith("SVC-"):
                        for k, v in sorted(keys.items()):
                            s.setdefault(k, v)

            # Contingency and national sections.
            for (m, a, rst, e), keys in sorted(rows.items()):
                if m != model or e != env:
                    continue
                if a.startswith("SVC-") or rst == "*":
                    s = section("%s_%s_%s" % (prefix, a, letter))
                    for k, v in sorted(keys.items()):
                        if k in s and s[k] != v:
                            warn("%s_%s_%s: %s com endereços diferentes" % (prefix, a, letter, k))
                        s.setdefault(k, v)

    # Consumer-facing addresses of the NFC-e, kept as the states publish them.
    for r in qr_rows:
        letter = ENV_LETTER.get(r["environment"])
        if not letter:
            continue
        s = section("NFCe_%s_%s" % (r["state"], letter))
        if r["qrcode_url"].strip():
            s["URL-QRCode"] = r["qrcode_url"].strip()
        if r["consulta_url"].strip():
            s["URL-ConsultaNFCe"] = r["consulta_url"].strip()

    note_s, date_s = source_note(refdata, "sefaz-nfe-services.csv")
    note_q, date_q = source_note(refdata, "nfce-qrcode-urls.csv")
    out = io.StringIO()
    out.write("; Diretório de web services do NF-e e da NFC-e, gerado na compilação a partir das\n")
    out.write("; tabelas sefaz-nfe-services.csv, sefaz-autorizadores.csv e nfce-qrcode-urls.csv.\n")
    out.write("[Origem]\n")
    out.write("Vigencia=%s\n" % date_s)
    out.write("VigenciaQRCode=%s\n" % date_q)
    out.write("Fonte=%s\n" % note_s.replace("\n", " "))
    out.write("FonteQRCode=%s\n" % note_q.replace("\n", " "))
    for name in order:
        keys = sections[name]
        if not keys:
            continue
        out.write("\n[%s]\n" % name)
        usar = keys.get("Usar")
        for k, v in keys.items():
            if k != "Usar":
                out.write("%s=%s\n" % (k, v))
        if usar:
            out.write("Usar=%s\n" % usar)
    return out.getvalue().encode("utf-8")


def ncm_codes(refdata):
    """The 8-digit NCM codes of the nomenclature with their validity dates (no descriptions)."""
    out = io.StringIO()
    out.write("code,dini_vig,dfim_vig\n")
    for row in read_csv(os.path.join(refdata, "ncm.csv")):
        code = (row.get("code") or "").strip()
        if len(code) == 8 and code.isdigit():
            out.write("%s,%s,%s\n" % (code, (row.get("dini_vig") or "").strip(), (row.get("dfim_vig") or "").strip()))
    return out.getvalue().encode("utf-8")


def c_literal(data):
    """Bytes as a sequence of C string literals (octal escapes, safe for any byte)."""
    parts = []
    line = []
    width = 0
    for b in data:
        if 32 <= b < 127 and b not in (34, 92, 63):
            line.append(chr(b))
            width += 1
        else:
            line.append("\\%03o" % b)
            width += 4
        if b == 10 or width > 100:
            parts.append('"' + "".join(line) + '"')
            line = []
            width = 0
    if line:
        parts.append('"' + "".join(line) + '"')
    return "\n".join(parts) if parts else '""'


# Per set: the header declaring the list, the namespace that holds it, the type of its entries.
SETS = {
    "servicos": ("fiscal/engine/FiscDiretorioServicos.h", "FiscDiretorioServicos::detail",
                 "FiscRecursos::detail::Entrada"),
    "tabelas": ("common/tabelas/FiscRecursos.h", "FiscRecursos::detail", "Entrada"),
}


def main():
    refdata, output, which = sys.argv[1], sys.argv[2], sys.argv[3]
    header, namespace, entry = SETS[which]
    resources = []

    def add(name, producer):
        try:
            resources.append((name, producer()))
        except FileNotFoundError as e:
            warn("tabela ausente, recurso %s não incluído: %s" % (name, e.filename))

    def raw(fname):
        with open(os.path.join(refdata, fname), "rb") as f:
            return f.read()

    if which == "servicos":
        add("FiscNFeServicos", lambda: build_directory(refdata))
        if resources and resources[-1][0] == "FiscNFeServicos":
            resources.append(("FiscServicos", resources[-1][1]))
    else:
        add("municipios.csv", lambda: raw("municipios.csv"))
        add("paises.csv", lambda: raw("paises.csv"))
        add("lc116.csv", lambda: raw("lc116.csv"))
        add("ncm.csv", lambda: ncm_codes(refdata))

    src = io.StringIO()
    src.write("// Generated at build time by scripts/gerar-recursos-fiscais.py; do not edit.\n")
    src.write('#include "%s"\n\n#include <cstddef>\n\n' % header)
    src.write("namespace %s {\n\n" % namespace)
    for i, (name, data) in enumerate(resources):
        src.write("static const char kDados%d[] =\n%s;\n\n" % (i, c_literal(data)))
    src.write("const %s kEntradas[] = {\n" % entry)
    for i, (name, data) in enumerate(resources):
        src.write('    {"%s", kDados%d, %d},\n' % (name, i, len(data)))
    src.write("    {nullptr, nullptr, 0},\n};\n\n} // namespace %s\n" % namespace)

    text = src.getvalue()
    if os.path.exists(output):
        with open(output, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
