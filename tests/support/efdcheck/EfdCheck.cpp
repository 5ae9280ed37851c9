/*
 * Checks the text of an EFD file against layout tables read from disk and collects what departs
 * from them, without stopping at the first finding. leiauteDe builds a layout on first use and
 * keeps it for the whole process. Verificar then goes over the file in passes: it splits the bytes
 * into lines, gathers the declared codes, checks the fields, follows hierarchy and counts, and
 * last compares the 9900 totals. The later passes see just the lines that the first one accepted,
 * so a line without its bars is reported and left out of the counts. A table that cannot be read
 * ends the process, while an unreadable file under check is a finding.
 */
#include "tests/support/efdcheck/EfdCheck.h"

#include "common/base/Validadores.h"
#include "fiscal/engine/ChaveAcesso.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <map>
#include <memory>
#include <mutex>

namespace efdcheck {

namespace {

// The environment variable names the parent folder, so "/sped" is added to it; the compiled-in
// path, used when the variable is empty or unset, already points at the tables.
QString pastaSped()
{
    const QByteArray env = qgetenv("FISC_SHARED_DATA");
    return env.isEmpty() ? QStringLiteral(EFDCHECK_SPED_DIR) : QString::fromLocal8Bit(env) + QStringLiteral("/sped");
}

QString pastaRefdata()
{
    const QByteArray env = qgetenv("FISC_REFDATA");
    return env.isEmpty() ? QStringLiteral(EFDCHECK_REFDATA_DIR) : QString::fromLocal8Bit(env);
}

// A final line feed yields one empty last element, so callers have to skip blank rows.
QStringList linhasDe(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) qFatal("efdcheck: cannot read %s", qPrintable(caminho));
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

// Patterns of the official field tables that refuse values the layout itself allows (or are
// no patterns at all): the field's kind is checked instead.
const QSet<QString> kPadroesRecusados = {
    QStringLiteral("email"),         // not a pattern: checked as an address below
    QStringLiteral("^[0-9]{0}$"),    // would allow only an empty field
    QStringLiteral("^[1-9]{}1$"),    // malformed
    QStringLiteral("(.*)"),
    QStringLiteral("^(4|4|5)$"),           // NAT_REC of M410/M810: a three-character nature code
    QStringLiteral("^\\d{3}9\\d{4}$"),     // COD_AJ_APUR of 1200: the state's code begins with its letters
    QStringLiteral("^\\d+(\\.\\d*)?|\\.\\d+$"), // decimals with a dot: the file uses a comma
    QStringLiteral("^(\\d*\\.)?\\d+$"),
    QStringLiteral("^(98|99)$"), // COD_MOD of 1900: any model of table 4.1.1, or 98 and 99
};

// The rule for one field. Verificar applies the first form that fits: decimal when inteiros is not
// negative, then date, then e-mail or expression, with the kind in tipo as a fallback for numbers.
struct TCampo
{
    QString nome;
    QString tipo;      // string, numeric, integer
    bool obrigatorio = false;
    QString padrao;
    int inteiros = -1; // decimal "NvD": N digits in all
    int casas = -1;    //               D places at most
    bool data = false;
    // Null when the pattern is empty, refused or does not compile, and also for decimals and
    // dates, which have checks of their own.
    std::unique_ptr<QRegularExpression> re;
};

struct TRegistro
{
    // TCampo cannot be copied because it owns its expression through a unique_ptr; sharing the
    // fields keeps TRegistro copyable, as a value held in a QHash should be.
    std::vector<std::shared_ptr<TCampo>> campos;
    // Empty for a root, which Verificar takes as the start of a new hierarchy.
    QString pai;
    int nivel = 0;
    // At most one such register may stand under the same parent occurrence; another parent starts
    // the count again.
    bool unico = false;
    // Rank by first appearance in the field table. It is compared between children of one parent
    // to check their order.
    int posicao = 0;
};

struct TLeiauteLido
{
    // One letter per block in the order the file must follow; Verificar uses the index in this
    // string as the block's number.
    QString blocos;
    QHash<QString, TRegistro> registros;
};

// The lock is held during loading, so a second caller waits and gets the finished layout. The
// reference remains valid after the lock is released because the map owns the object and nothing
// removes it.
const TLeiauteLido& leiauteDe(TLeiaute qual)
{
    static std::mutex m;
    static std::map<int, std::unique_ptr<TLeiauteLido>> lidos;
    std::lock_guard<std::mutex> trava(m);
    // The lookup inserts a null pointer for a layout not read yet, which is what the next test
    // detects.
    auto& l = lidos[int(qual)];
    if (l) return *l;
    l = std::make_unique<TLeiauteLido>();
    const bool icms = qual == TLeiaute::IcmsIpi;
    l->blocos = icms ? QStringLiteral("0BCDEGHK19") : QStringLiteral("0ACDFIMP19");
    const QString tsv = pastaSped() + (icms ? QStringLiteral("/efd-icms-ipi/efd_icms_ipi_v018_fields.tsv")
                                            : QStringLiteral("/efd-contribuicoes/efd_contribuicoes_v006_fields.tsv"));
    int posicao = 0;
    QStringList linhas = linhasDe(tsv);
    // The registers the official Contribuições table lacks, from the Guia Prático (the writer's
    // own supplement, read here in the same form).
    if (!icms) {
        const QStringList mais = linhasDe(QStringLiteral(EFDCHECK_HIERARQUIA_DIR) + QStringLiteral("/campos_contribuicoes_guia.tsv"));
        QSet<QString> oficiais;
        // The set is filled before any row is added and is not updated afterwards. Updating it
        // inside the loop would let in just the first field of each supplementary register, since
        // its own code would then count as official.
        for (const QString& l : linhas) oficiais.insert(l.section(QLatin1Char('\t'), 0, 0));
        for (int i = 1; i < mais.size(); ++i)
            if (!oficiais.contains(mais.at(i).section(QLatin1Char('\t'), 0, 0))) linhas << mais.at(i);
    }
    // Row 0 is the header. Each remaining row describes one field, and consecutive fields of a
    // register join its list in row order, which must be the order of the fields in the file.
    for (int i = 1; i < linhas.size(); ++i) {
        const QStringList c = linhas.at(i).split(QLatin1Char('\t'));
        // Drops blank and cut rows, since columns up to index 6 are read below.
        if (c.size() < 7) continue;
        TRegistro& r = l->registros[c.at(0)];
        // The rank is given on the register's first row alone; its later rows find campos filled
        // and leave the rank as it is.
        if (r.campos.empty()) r.posicao = ++posicao;
        auto f = std::make_shared<TCampo>();
        f->nome = c.at(2).toUpper();
        f->tipo = c.at(3);
        f->padrao = c.at(5);
        // A field whose pattern takes nothing is marked required by mistake (its meaning says "if any").
        f->obrigatorio = c.at(4) == QLatin1String("true") && f->padrao != QLatin1String("^[0-9]{0}$");
        // A size of "15v2" gives inteiros 15 and casas 2. A plain size does not match and leaves
        // both at -1, so the field is not treated as a decimal.
        const auto fm = QRegularExpression(QStringLiteral("^(\\d+)v(\\d+)$")).match(c.at(6));
        if (fm.hasMatch()) {
            f->inteiros = fm.captured(1).toInt();
            f->casas = fm.captured(2).toInt();
        }
        // Dates are recognised by the day part of their pattern. The calendar then decides instead
        // of the expression, so that 30022024 is refused although its day and month are each in
        // range.
        f->data = f->padrao.contains(QLatin1String("(0[1-9]|[1-2][0-9]|31"));
        if (f->inteiros < 0 && !f->data && !f->padrao.isEmpty() && !kPadroesRecusados.contains(f->padrao)) {
            // Anchoring makes the whole value match even if the pattern has alternatives or lacks
            // its own anchors. A pattern that does not compile leaves re null.
            auto re = std::make_unique<QRegularExpression>(QRegularExpression::anchoredPattern(f->padrao));
            if (re->isValid()) f->re = std::move(re);
        }
        r.campos.push_back(f);
    }
    // The closing registers, the same in every layout.
    auto fixo = [&](const QString& reg, const QStringList& nomes) {
        // Any fields the table gave for this register are replaced, and its rank is moved behind
        // those handed out so far.
        TRegistro& r = l->registros[reg];
        r.campos.clear();
        r.posicao = ++posicao;
        for (const QString& n : nomes) {
            auto f = std::make_shared<TCampo>();
            f->nome = n;
            f->tipo = n == QLatin1String("REG") || n == QLatin1String("REG_BLC") ? QStringLiteral("string")
                                                                                 : QStringLiteral("numeric");
            f->obrigatorio = true;
            f->padrao = n == QLatin1String("REG_BLC") ? QStringLiteral("^[0-9A-Z]{4}$") : QStringLiteral("^\\d+$");
            // REG needs no expression: the register is found by that very text, and the field loop
            // starts after it.
            if (n != QLatin1String("REG"))
                f->re = std::make_unique<QRegularExpression>(QRegularExpression::anchoredPattern(f->padrao));
            r.campos.push_back(f);
        }
    };
    // Gives 0990, C990 and so on. Block 9 is left out because its closer, 9990, is added below and
    // counted by another rule.
    for (const QChar b : l->blocos)
        if (b != u'9') fixo(b + QStringLiteral("990"), {QStringLiteral("REG"), QStringLiteral("QTD_LIN")});
    fixo(QStringLiteral("9001"), {QStringLiteral("REG"), QStringLiteral("IND_MOV")});
    fixo(QStringLiteral("9900"), {QStringLiteral("REG"), QStringLiteral("REG_BLC"), QStringLiteral("QTD_REG_BLC")});
    fixo(QStringLiteral("9990"), {QStringLiteral("REG"), QStringLiteral("QTD_LIN")});
    fixo(QStringLiteral("9999"), {QStringLiteral("REG"), QStringLiteral("QTD_LIN")});
    // Hierarchy: the hand table first (it also mends the official structure), then the official one.
    QStringList fontes{QStringLiteral(EFDCHECK_HIERARQUIA_DIR) +
                       (icms ? QStringLiteral("/hierarquia_icms_ipi.txt") : QStringLiteral("/hierarquia_contribuicoes.txt"))};
    if (icms) fontes << pastaSped() + QStringLiteral("/efd-icms-ipi/structure_EFDICMS_BLOCKS_301.txt");
    // The first source to name a register wins; later rows for it are ignored. This is what lets
    // the order of fontes decide between the two tables.
    QSet<QString> vistos;
    for (const QString& fonte : fontes)
        for (const QString& linha : linhasDe(fonte)) {
            // Skipping empty parts removes the outer bars: a row "|X100|2|S|X001|" gives register
            // X100, level 2, single, with parent X001.
            const QStringList c = linha.trimmed().split(QLatin1Char('|'), Qt::SkipEmptyParts);
            if (c.size() < 4 || c.at(0).size() != 4 || linha.trimmed().startsWith(QLatin1Char('#'))) continue;
            // A register without fields is passed over. Creating it here through the index
            // operator would make it known with zero fields, and its lines would no longer be
            // reported as unknown.
            if (vistos.contains(c.at(0)) || !l->registros.contains(c.at(0))) continue;
            vistos.insert(c.at(0));
            TRegistro& r = l->registros[c.at(0)];
            r.nivel = c.at(1).toInt();
            r.unico = c.at(2) == QLatin1String("S");
            // "none" becomes an empty parent, the mark of a root.
            r.pai = c.at(3) == QLatin1String("none") ? QString() : c.at(3);
        }
    return *l;
}

// Keeps the first column of a comma-separated table, without its header row and blank codes.
QSet<QString> tabelaRef(const QString& arquivo)
{
    QSet<QString> s;
    const QStringList linhas = linhasDe(pastaRefdata() + QLatin1Char('/') + arquivo);
    for (int i = 1; i < linhas.size(); ++i) {
        const QString cod = linhas.at(i).section(QLatin1Char(','), 0, 0).trimmed();
        if (!cod.isEmpty()) s.insert(cod);
    }
    return s;
}

// Read at the first field that needs it and then kept, so a file without city codes never opens
// the table. The same goes for cfops.
const QSet<QString>& municipios()
{
    static const QSet<QString> s = tabelaRef(QStringLiteral("municipios.csv"));
    return s;
}

const QSet<QString>& cfops()
{
    static const QSet<QString> s = tabelaRef(QStringLiteral("cfop.csv"));
    return s;
}

// True for 0001, C001 and 9001 alike; callers that treat 9001 differently test for it themselves.
bool ehAbertura(const QString& reg)
{
    return reg.size() == 4 && reg.mid(1) == QLatin1String("001");
}

// C990 is a closer here but 9990 is not, because 9999 still follows it and its line count must
// include that line.
bool ehFechoBloco(const QString& reg)
{
    return reg.size() == 4 && reg.mid(1) == QLatin1String("990") && reg.at(0) != u'9';
}

struct TLinha
{
    // The 1-based line of the file, which can run ahead of the index in linhas when earlier lines
    // were rejected.
    int numero;
    QString reg;
    QStringList campos; // campos[0] = REG
};

} // namespace

QString TAchado::Texto() const
{
    QString s = QStringLiteral("line %1, %2").arg(linha).arg(reg.isEmpty() ? QStringLiteral("?") : reg);
    if (campo > 0) s += QStringLiteral(", field %1").arg(campo);
    return s + QStringLiteral(": ") + mensagem;
}

QString Relatorio(const std::vector<TAchado>& achados)
{
    QStringList l;
    for (const TAchado& a : achados) l << a.Texto();
    return l.join(QLatin1Char('\n'));
}

std::vector<TAchado> VerificarArquivo(const QString& caminho, TLeiaute leiaute)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {TAchado{0, QString(), 0, QStringLiteral("cannot read ") + caminho}};
    return Verificar(f.readAll(), leiaute);
}

// Findings come grouped by pass, not sorted by line number, and one line can have several. An
// empty result means that none of the checks failed.
std::vector<TAchado> Verificar(const QByteArray& arquivo, TLeiaute qual)
{
    const TLeiauteLido& lay = leiauteDe(qual);
    std::vector<TAchado> achados;
    auto achar = [&](int linha, const QString& reg, int campo, const QString& msg) {
        achados.push_back(TAchado{linha, reg, campo, msg});
    };

    // ---- bytes and lines
    std::vector<TLinha> linhas;
    qsizetype pos = 0;
    int numero = 0;
    while (pos < arquivo.size()) {
        ++numero;
        qsizetype fim = arquivo.indexOf('\n', pos);
        const bool temLf = fim >= 0;
        // Without a final line feed the rest of the file is the last line; pos then passes the end
        // and stops the loop. With one, pos equals the size and no extra empty line is made.
        if (!temLf) fim = arquivo.size();
        QByteArray bruta = arquivo.mid(pos, fim - pos);
        pos = fim + 1;
        const bool temCr = bruta.endsWith('\r');
        if (temCr) bruta.chop(1);
        // The register as far as it can be read before the line's form is known, used for messages
        // only; it may be short or empty.
        QString regBruto = QString::fromLatin1(bruta.mid(1, 4));
        if (!temLf || !temCr) achar(numero, regBruto, 0, QStringLiteral("line not ended by CR LF"));
        // Runs on the raw bytes, before decoding. Only the final carriage return was removed, so
        // one inside the line is reported as control character 0x0d.
        for (qsizetype i = 0; i < bruta.size(); ++i) {
            const auto b = static_cast<unsigned char>(bruta.at(i));
            if (b < 0x20 || (b >= 0x7F && b <= 0x9F)) {
                achar(numero, regBruto, 0, QStringLiteral("control character 0x%1 at byte %2")
                                               .arg(b, 2, 16, QLatin1Char('0'))
                                               .arg(i + 1));
            } else if (b >= 0xC2 && b <= 0xF4 && i + 1 < bruta.size() &&
                       (static_cast<unsigned char>(bruta.at(i + 1)) & 0xC0) == 0x80) {
                // A lead byte followed by a continuation byte gives UTF-8 away: "ç" arrives as C3
                // A7. In ISO-8859-1 "çã" is E7 E3, and E3 is no continuation byte, so such text
                // passes.
                achar(numero, regBruto, 0,
                      QStringLiteral("UTF-8 sequence at byte %1: the file must be ISO-8859-1").arg(i + 1));
                // Steps over the continuation byte, which may lie between 0x80 and 0x9F and would
                // otherwise be reported again as a control character.
                ++i;
            }
        }
        const QString texto = QString::fromLatin1(bruta);
        // Six characters are the two bars and a four-character register, as in "|0000|".
        if (!texto.startsWith(QLatin1Char('|')) || !texto.endsWith(QLatin1Char('|')) || texto.size() < 6) {
            achar(numero, regBruto, 0, QStringLiteral("line does not start and end with \"|\""));
            continue;
        }
        // One bar is taken off each end and empty parts are kept, so "|C100||1|" gives three
        // fields, the second one empty.
        QStringList campos = texto.mid(1, texto.size() - 2).split(QLatin1Char('|'));
        linhas.push_back(TLinha{numero, campos.at(0), campos});
    }
    // Also true when every line was rejected. The passes below use linhas.back() and need at least
    // one line.
    if (linhas.empty()) {
        achar(0, QString(), 0, QStringLiteral("empty file"));
        return achados;
    }

    // ---- references known in the file
    QSet<QString> participantes, itens, unidades;
    // A pass of its own, ahead of the field checks, so that a reference is accepted wherever in
    // the file its code is declared. Index 1 is the first field after REG.
    for (const TLinha& l : linhas) {
        if (l.campos.size() < 2) continue;
        if (l.reg == QLatin1String("0150")) participantes.insert(l.campos.at(1));
        if (l.reg == QLatin1String("0200")) itens.insert(l.campos.at(1));
        if (l.reg == QLatin1String("0190")) unidades.insert(l.campos.at(1));
    }

    // ---- fields
    const QRegularExpression reDecimal(QStringLiteral("^-?(\\d+)(?:,(\\d+))?$"));
    const QRegularExpression reEmail(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    for (const TLinha& l : linhas) {
        const auto it = lay.registros.constFind(l.reg);
        if (it == lay.registros.constEnd()) {
            achar(l.numero, l.reg, 1, QStringLiteral("unknown register"));
            continue;
        }
        const TRegistro& r = it.value();
        // With a different number of fields, values and rules cannot be paired, and indexing
        // campos could run past its end, so the line's other field checks are skipped.
        if (l.campos.size() != qsizetype(r.campos.size())) {
            achar(l.numero, l.reg, 0,
                  QStringLiteral("%1 fields, the layout has %2").arg(l.campos.size()).arg(r.campos.size()));
            continue;
        }
        for (qsizetype i = 1; i < l.campos.size(); ++i) {
            const TCampo& c = *r.campos.at(i);
            const QString& v = l.campos.at(i);
            // The index starts at 0 with REG, while findings number REG as field 1.
            const int k = int(i + 1);
            auto falha = [&](const QString& m) { achar(l.numero, l.reg, k, c.nome + QStringLiteral(": ") + m); };
            // An empty optional field is complete as it stands: no pattern, reference or check
            // digit applies to it.
            if (v.isEmpty()) {
                if (c.obrigatorio) falha(QStringLiteral("required field is empty"));
                continue;
            }
            if (v != v.trimmed()) falha(QStringLiteral("blanks around the value"));
            if (c.inteiros >= 0) {
                // For a size of 5v2, "1234,5" passes with five digits and one place, "1234,56"
                // fails with six digits, and "1,234" fails with three places. The dot is tested
                // first so that it gets its own message instead of the general one.
                const auto m = reDecimal.match(v);
                if (v.contains(QLatin1Char('.')))
                    falha(QStringLiteral("decimal \"%1\" with a dot (the layout's mark is a comma)").arg(v));
                else if (!m.hasMatch())
                    falha(QStringLiteral("\"%1\" is not a decimal").arg(v));
                else if (m.captured(2).size() > c.casas)
                    falha(QStringLiteral("\"%1\" has more than %2 decimal places").arg(v).arg(c.casas));
                else if (m.captured(1).size() + m.captured(2).size() > c.inteiros)
                    falha(QStringLiteral("\"%1\" has more than %2 digits").arg(v).arg(c.inteiros));
                continue;
            }
            if (c.data) {
                if (v.size() != 8 || !QDate::fromString(v, QStringLiteral("ddMMyyyy")).isValid())
                    falha(QStringLiteral("\"%1\" is not a date ddmmyyyy").arg(v));
                continue;
            }
            if (c.padrao == QLatin1String("email")) {
                if (!reEmail.match(v).hasMatch()) falha(QStringLiteral("\"%1\" is not an e-mail address").arg(v));
            } else if (c.re && !c.re->match(v).hasMatch()) {
                falha(QStringLiteral("\"%1\" does not match %2").arg(v, c.padrao));
            }
            // Covers numeric fields left without an expression, among them those whose pattern is
            // in kPadroesRecusados.
            if ((c.tipo == QLatin1String("numeric") || c.tipo == QLatin1String("integer")) && !c.re &&
                !QRegularExpression(QStringLiteral("^\\d+$")).match(v).hasMatch())
                falha(QStringLiteral("\"%1\" is not a number").arg(v));
            // references and check digits
            if (c.nome == QLatin1String("COD_PART") && l.reg != QLatin1String("0150") && !participantes.contains(v))
                falha(QStringLiteral("participant \"%1\" has no 0150").arg(v));
            // The declaring register is exempt, as the code is defined there. The participant and
            // unit checks follow the same scheme.
            if (c.nome == QLatin1String("COD_ITEM") && l.reg != QLatin1String("0200") && !itens.contains(v))
                falha(QStringLiteral("item \"%1\" has no 0200").arg(v));
            if ((c.nome == QLatin1String("UNID") || c.nome == QLatin1String("UNID_INV") ||
                 c.nome == QLatin1String("UNID_CONV")) &&
                l.reg != QLatin1String("0190") && !unidades.contains(v))
                falha(QStringLiteral("unit \"%1\" has no 0190").arg(v));
            // The underscore in the prefix takes in names such as CNPJ_X without catching any
            // longer word that merely begins with the same letters.
            if (c.nome == QLatin1String("CNPJ") || c.nome.startsWith(QLatin1String("CNPJ_"))) {
                if (!Validadores::ValidarCNPJ(v)) falha(QStringLiteral("CNPJ \"%1\" with wrong check digits").arg(v));
            } else if (c.nome == QLatin1String("CPF") || c.nome.startsWith(QLatin1String("CPF_"))) {
                if (!Validadores::ValidarCPF(v)) falha(QStringLiteral("CPF \"%1\" with wrong check digits").arg(v));
            }
            if (c.nome.startsWith(QLatin1String("CHV_")) && v.size() == 44 && !FiscDFeUtil::ValidarChave(v))
                falha(QStringLiteral("key \"%1\" with a wrong check digit").arg(v));
            // Matches by prefix, so every field whose name begins with COD_MUN is looked up. The
            // value 9999999 is accepted without asking the table.
            if (c.nome.startsWith(QLatin1String("COD_MUN")) && v != QLatin1String("9999999") &&
                !municipios().contains(v))
                falha(QStringLiteral("city code \"%1\" not in the IBGE table").arg(v));
            if (c.nome == QLatin1String("CFOP") && !cfops().contains(v))
                falha(QStringLiteral("CFOP \"%1\" not in the CFOP table").arg(v));
        }
    }

    // ---- hierarchy, order, blocks and counts
    struct TAberto
    {
        QString reg;
        // Highest rank seen so far among the children of this occurrence.
        int ultimaPosicao = 0;
        // Children by register. It belongs to the stack entry, so a new occurrence of the parent
        // starts from zero.
        QHash<QString, int> filhos;
    };
    // The open registers from the root down to the last placed line. With C100 as the parent of
    // C170 and C190, a C190 after a C170 pops the C170 and is put on C100.
    std::vector<TAberto> pilha;
    QHash<QString, int> contagem;
    // Registers by first appearance; the hash has no dependable order, and the closing findings
    // should come out the same on each run.
    QStringList ordemTipos;
    // Starts at -1 so that block index 0 is the one expected first.
    int blocoAtual = -1;
    int inicioBloco = 0;   // index in linhas of the block's first line
    int linhasNoBloco = 0; // lines in the block other than its opener and closer
    const int total = int(linhas.size());
    for (int idx = 0; idx < total; ++idx) {
        const TLinha& l = linhas[size_t(idx)];
        if (!contagem.contains(l.reg)) ordemTipos << l.reg;
        // Counted before the lookup, so unknown registers also enter the totals for 9900. They
        // take no part in the hierarchy or block checks.
        ++contagem[l.reg];
        const auto it = lay.registros.constFind(l.reg);
        if (it == lay.registros.constEnd()) continue;
        const TRegistro& r = it.value();
        const int bloco = int(lay.blocos.indexOf(l.reg.at(0)));
        const bool abreBloco = ehAbertura(l.reg) || l.reg == QLatin1String("0000");
        // A jump names each block skipped: in the ICMS/IPI layout, going from C (index 2) straight
        // to E (index 4) reports D as missing.
        if (bloco != blocoAtual) {
            if (!abreBloco)
                achar(l.numero, l.reg, 0, QStringLiteral("block %1 does not start with its opener").arg(l.reg.at(0)));
            if (bloco < blocoAtual)
                achar(l.numero, l.reg, 0, QStringLiteral("block %1 out of the layout's block order").arg(l.reg.at(0)));
            else if (bloco > blocoAtual + 1)
                for (int b = blocoAtual + 1; b < bloco; ++b)
                    achar(l.numero, l.reg, 0, QStringLiteral("block %1 missing before it").arg(lay.blocos.at(b)));
            blocoAtual = bloco;
            inicioBloco = idx;
            linhasNoBloco = 0;
        }
        if (idx == 0 && l.reg != QLatin1String("0000"))
            achar(l.numero, l.reg, 0, QStringLiteral("the file does not start with 0000"));
        if (l.reg == QLatin1String("0000") && idx != 0)
            achar(l.numero, l.reg, 0, QStringLiteral("0000 not on the first line"));
        if (!ehAbertura(l.reg) && !ehFechoBloco(l.reg) && l.reg != QLatin1String("0000") &&
            !l.reg.startsWith(QLatin1String("99")))
            ++linhasNoBloco;
        // 0001 is placed on the stack above a 0000 that has just been opened instead of clearing
        // it, so both remain available as parents. After other roots the former path is gone, and
        // a child of the earlier block finds no parent.
        if (r.pai.isEmpty() || l.reg == QLatin1String("0001")) {
            // a root: 0000, a block opener or closer, block 9's own registers
            if (!(l.reg == QLatin1String("0001") && !pilha.empty() && pilha.back().reg == QLatin1String("0000")))
                pilha.clear();
            if (l.reg == QLatin1String("9900") && !pilha.empty()) pilha.clear();
            if (l.reg == QLatin1String("9900")) {
                // 9900 lines sit under 9001
                pilha.push_back(TAberto{QStringLiteral("9001"), 0, {}});
            }
            if (l.reg != QLatin1String("9900")) pilha.push_back(TAberto{l.reg, 0, {}});
        } else {
            while (!pilha.empty() && pilha.back().reg != r.pai) pilha.pop_back();
            // The search has emptied the stack and the line itself is not put on it, so lines
            // after it that need a parent are reported too, until the next root.
            if (pilha.empty()) {
                achar(l.numero, l.reg, 0, QStringLiteral("%1 without its parent %2").arg(l.reg, r.pai));
            } else {
                TAberto& p = pilha.back();
                // An equal rank is a repeated register and is allowed.
                if (r.posicao < p.ultimaPosicao)
                    achar(l.numero, l.reg, 0, QStringLiteral("%1 out of the layout's order under %2").arg(l.reg, r.pai));
                // The maximum keeps a late register from lowering the mark: with ranks 5, 3, 4
                // both the 3 and the 4 are reported.
                p.ultimaPosicao = std::max(p.ultimaPosicao, r.posicao);
                // Testing for exactly 2 gives one finding per parent, however many more
                // repetitions follow.
                if (++p.filhos[l.reg] == 2 && r.unico)
                    achar(l.numero, l.reg, 0, QStringLiteral("more than one %1 under one %2").arg(l.reg, r.pai));
                pilha.push_back(TAberto{l.reg, 0, {}});
            }
        }
        if (ehAbertura(l.reg) && l.reg != QLatin1String("9001") && l.campos.size() > 1) {
            // IND_MOV: 0 when the block has data, 1 when it is empty
            int j = idx + 1;
            while (j < total && !ehFechoBloco(linhas[size_t(j)].reg) && linhas[size_t(j)].reg.at(0) == l.reg.at(0)) ++j;
            // j stops at the closer or at the first line of another block. If C990 comes right
            // after C001, j never moves and IND_MOV must be 1.
            const bool vazio = j == idx + 1;
            if (l.campos.at(1) != (vazio ? QLatin1String("1") : QLatin1String("0")))
                achar(l.numero, l.reg, 2, QStringLiteral("IND_MOV \"%1\" for a block %2").arg(l.campos.at(1), vazio ? QStringLiteral("without data") : QStringLiteral("with data")));
        }
        if (ehFechoBloco(l.reg) && l.campos.size() > 1) {
            // Opener and closer both count: a block from index 10 to index 14 has 5 lines.
            const int n = idx - inicioBloco + 1;
            // Compared as text, so a count with leading zeros such as "05" is a finding. The other
            // counts are compared the same way.
            if (l.campos.at(1) != QString::number(n))
                achar(l.numero, l.reg, 2, QStringLiteral("QTD_LIN %1, the block has %2 lines").arg(l.campos.at(1)).arg(n));
        }
        if (l.reg == QLatin1String("9990") && l.campos.size() > 1) {
            // If block 9 starts at index 90 of 100 lines, 9990 must say 10, itself and the 9999
            // after it included.
            const int n = total - inicioBloco; // through 9999
            if (l.campos.at(1) != QString::number(n))
                achar(l.numero, l.reg, 2, QStringLiteral("QTD_LIN %1, block 9 has %2 lines").arg(l.campos.at(1)).arg(n));
        }
        if (l.reg == QLatin1String("9999")) {
            if (idx != total - 1) achar(l.numero, l.reg, 0, QStringLiteral("9999 is not the last line"));
            if (l.campos.size() > 1 && l.campos.at(1) != QString::number(total))
                achar(l.numero, l.reg, 2, QStringLiteral("QTD_LIN %1, the file has %2 lines").arg(l.campos.at(1)).arg(total));
        }
    }
    if (blocoAtual < int(lay.blocos.size()) - 1)
        achar(linhas.back().numero, linhas.back().reg, 0, QStringLiteral("the file ends before its last block"));
    if (linhas.back().reg != QLatin1String("9999"))
        achar(linhas.back().numero, linhas.back().reg, 0, QStringLiteral("the file does not end with 9999"));

    // 9900: one per kind of register, each with the kind's count
    QHash<QString, int> declarados;
    // Has to wait until contagem is complete, because 9900 also declares the number of 9900 lines,
    // including those after the current one.
    for (const TLinha& l : linhas) {
        if (l.reg != QLatin1String("9900") || l.campos.size() < 3) continue;
        const QString& tipo = l.campos.at(1);
        if (declarados.contains(tipo))
            achar(l.numero, l.reg, 2, QStringLiteral("a second 9900 for %1").arg(tipo));
        declarados[tipo] = l.campos.at(2).toInt();
        if (l.campos.at(2) != QString::number(contagem.value(tipo)))
            achar(l.numero, l.reg, 3, QStringLiteral("QTD_REG_BLC %1 for %2, the file has %3")
                                          .arg(l.campos.at(2), tipo)
                                          .arg(contagem.value(tipo)));
    }
    for (const QString& tipo : ordemTipos)
        if (!declarados.contains(tipo))
            achar(0, tipo, 0, QStringLiteral("no 9900 for %1").arg(tipo));
    return achados;
}

} // namespace efdcheck
