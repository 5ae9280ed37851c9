/*
 * Builds an EFD text file in memory as a tree of registers checked against a layout table, then
 * writes it out. Novo looks up the layout, finds or checks the parent and links the new register
 * under it; Campo checks and formats each value on entry, so Gerar only has to order, count and
 * join lines. The writer owns all registers in m_todos, while m_ultimo, m_0000, m_pai and m_filhos
 * merely point to them. Register 0000 must exist before Gerar. SaveFileTXT discards the registers
 * at its end, so references got from Novo die with it.
 */
#include "backoffice/fiscalfiles/sped/escritor/EscritorEFD.h"

#include "common/base/PontosDeFalha.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace {

// Gerar walks these letters, so their order is the order of the blocks in the file. It skips the 9
// and writes that block on its own.
const QString kBlocosIcmsIpi = QStringLiteral("0BCDEGHK19");
const QString kBlocosContribuicoes = QStringLiteral("0ACDFIMP19");

bool ehAbertura(const QString& reg)
{
    return reg.size() == 4 && reg.mid(1) == QLatin1String("001");
}

// Codes whose lines Gerar writes with its own counts, such as C990, 9900 and 9999.
bool ehFechamento(const QString& reg)
{
    return (reg.size() == 4 && reg.mid(1) == QLatin1String("990")) || reg.startsWith(QLatin1String("99")) ||
           reg == QLatin1String("9001");
}

// A text field's value: "|" removed, line breaks, tabs and other control characters made
// blanks, letters outside ISO-8859-1 taken to their base letter when they have one ('?'
// otherwise), blanks trimmed at both ends.
QString limparTexto(const QString& texto)
{
    QString s;
    s.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == u'|') continue;
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
            s += QLatin1Char(' ');
            continue;
        }
        // Up to 0xFF the character exists in ISO-8859-1 and stays as it is, so "ç" keeps its
        // cedilla.
        if (u <= 0xFF) {
            s += c;
            continue;
        }
        // A character outside the basic plane takes two units. The high one becomes '?' below and
        // the low one is dropped here, so the pair gives a single '?'.
        if (c.isLowSurrogate()) continue;
        // Decomposition puts the base letter first and its accents after it: "ő" becomes "o" plus
        // a combining mark, and only the "o" is kept.
        const QString d = QString(c).normalized(QString::NormalizationForm_KD);
        const QChar base = d.isEmpty() ? QChar() : d.at(0);
        s += (!base.isNull() && base.unicode() >= 0x20 && base.unicode() < 0x7F) ? base : QLatin1Char('?');
    }
    return s.trimmed();
}

// Leaves out comma and sign, which do not use up a numeric field's size: "-1234,56" counts 6.
int digitos(const QString& s)
{
    return int(std::count_if(s.begin(), s.end(), [](QChar c) { return c.isDigit(); }));
}

// True for an empty text, which is what lets a numeric field be left blank.
bool soDigitos(const QString& s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Asks Currency for at most four places and fills the rest with zeros: 1.5 with six places becomes
// 1,500000.
QString decimal(const Currency& v, int casas)
{
    QString s = casas > 4 ? v.toString(4) + QString(casas - 4, QLatin1Char('0')) : v.toString(casas);
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Takes the code from reg and skips valores[0], which must still hold a place: "C990" with
// {"C990", "5"} gives "|C990|5|" and CR LF. Nothing is escaped here, so a "|" in a value would
// split the field; limparTexto has removed it from texts beforehand.
QByteArray linha(const QString& reg, const QStringList& valores)
{
    QString s = QStringLiteral("|") + reg;
    for (qsizetype i = 1; i < valores.size(); ++i) s += QLatin1Char('|') + valores.at(i);
    s += QStringLiteral("|\r\n");
    return s.toLatin1();
}

} // namespace

// ---------------------------------------------------------------------------------------------

TRegistroEFD::TRegistroEFD(const TRegistroLeiaute& leiaute, TRegistroEFD* pai)
    : m_leiaute(leiaute), m_reg(QString::fromLatin1(leiaute.reg)), m_pai(pai)
{
    // One slot for each layout field, so an index into campos is also the index into m_valores,
    // and a field never set is written empty between its bars. Slot 0 holds the code, so the
    // layout needs at least one field.
    for (int i = 0; i < leiaute.quantidadeCampos; ++i) m_valores.append(QString());
    m_valores[0] = m_reg;
}

// Starts at 1, so the register code in slot 0 cannot be read or changed by name. Names must match
// exactly, case included.
int TRegistroEFD::Indice(const char* nome) const
{
    for (int i = 1; i < m_leiaute.quantidadeCampos; ++i)
        if (qstrcmp(m_leiaute.campos[i].nome, nome) == 0) return i;
    throw EEscritorEFD(QStringLiteral("Registro %1: o campo %2 não existe no leiaute.").arg(m_reg, QLatin1String(nome)));
}

void TRegistroEFD::Recusar(int campo, const QString& motivo) const
{
    // The message numbers fields from 01, counting the register code, so index 1 is shown as 02.
    throw EEscritorEFD(QStringLiteral("Registro %1, campo %2 (%3): %4")
                           .arg(m_reg)
                           .arg(campo + 1, 2, 10, QLatin1Char('0'))
                           .arg(QLatin1String(m_leiaute.campos[campo].nome), motivo));
}

// The four Campo methods that do the work store through here, so this is the one place where size
// is checked. A layout size of 0 means no limit. A refusal throws before the assignment, leaving
// the earlier value in place.
void TRegistroEFD::Guardar(int campo, const QString& valor)
{
    const TCampoLeiaute& c = m_leiaute.campos[campo];
    const int tam = c.tipo == 'V' ? digitos(valor) : int(valor.size());
    if (c.tamanho > 0 && tam > c.tamanho)
        Recusar(campo, QStringLiteral("o valor \"%1\" tem %2 %3 e o campo aceita no máximo %4.")
                           .arg(valor)
                           .arg(tam)
                           .arg(c.tipo == 'V' ? QStringLiteral("dígitos") : QStringLiteral("caracteres"))
                           .arg(c.tamanho));
    m_valores[campo] = valor;
}

TRegistroEFD& TRegistroEFD::Campo(const char* nome, const QString& texto)
{
    const int i = Indice(nome);
    const TCampoLeiaute& c = m_leiaute.campos[i];
    const QString v = limparTexto(texto);
    switch (c.tipo) {
    case 'V':
        // An empty text stays empty and is not turned into zero; any other is parsed and written
        // again with the layout's places.
        if (v.isEmpty()) {
            Guardar(i, v);
        } else {
            const auto n = Currency::parse(v);
            if (!n) Recusar(i, QStringLiteral("\"%1\" não é um número.").arg(v));
            Guardar(i, decimal(*n, c.decimais));
        }
        break;
    case 'N':
        if (!soDigitos(v)) Recusar(i, QStringLiteral("\"%1\" deve ter apenas dígitos.").arg(v));
        Guardar(i, v);
        break;
    case 'D':
        // The length test comes with the calendar test, so 31022024 is refused although it has
        // eight digits. Empty is accepted.
        if (!v.isEmpty() && !(v.size() == 8 && QDate::fromString(v, QStringLiteral("ddMMyyyy")).isValid()))
            Recusar(i, QStringLiteral("\"%1\" não é uma data ddmmaaaa.").arg(v));
        Guardar(i, v);
        break;
    default:
        Guardar(i, v);
    }
    return *this;
}

TRegistroEFD& TRegistroEFD::Campo(const char* nome, const Currency& valor)
{
    const int i = Indice(nome);
    const TCampoLeiaute& c = m_leiaute.campos[i];
    if (c.tipo == 'V') {
        // Type V takes any amount, whereas N takes only whole values from zero up: 12.00 is stored
        // as "12", while 12.50 and -1 are refused.
        Guardar(i, decimal(valor, c.decimais));
    } else if (c.tipo == 'N' && valor.raw() % Currency::kScale == 0 && valor.raw() >= 0) {
        Guardar(i, valor.toString(0));
    } else {
        Recusar(i, QStringLiteral("o campo não aceita o valor %1.").arg(valor.toString(4)));
    }
    return *this;
}

TRegistroEFD& TRegistroEFD::Campo(const char* nome, qint64 numero)
{
    const int i = Indice(nome);
    const TCampoLeiaute& c = m_leiaute.campos[i];
    // Passes through Currency to gain the layout's decimal places: 5 in a field with two places is
    // stored as "5,00".
    if (c.tipo == 'V') return Campo(nome, Currency::fromInt(numero));
    if (c.tipo == 'D' || (c.tipo == 'N' && numero < 0))
        Recusar(i, QStringLiteral("o campo não aceita o número %1.").arg(numero));
    Guardar(i, QString::number(numero));
    return *this;
}

TRegistroEFD& TRegistroEFD::Campo(const char* nome, const QDate& data)
{
    const int i = Indice(nome);
    if (m_leiaute.campos[i].tipo != 'D') Recusar(i, QStringLiteral("o campo não é uma data."));
    // An invalid date, such as a default QDate, empties the field and is not refused.
    Guardar(i, data.isValid() ? data.toString(QStringLiteral("ddMMyyyy")) : QString());
    return *this;
}

QString TRegistroEFD::Valor(const char* nome) const
{
    return m_valores.at(Indice(nome));
}

// ---------------------------------------------------------------------------------------------

TEscritorEFD::TEscritorEFD(TPerfilEFD perfil)
    : m_perfil(perfil),
      m_leiaute(perfil == TPerfilEFD::IcmsIpi ? RegistrosLeiauteIcmsIpi() : RegistrosLeiauteContribuicoes())
{
}

TEscritorEFD::~TEscritorEFD() = default;

QString TEscritorEFD::CodigoVersao() const
{
    return m_perfil == TPerfilEFD::IcmsIpi ? QStringLiteral("018") : QStringLiteral("006");
}

QString TEscritorEFD::Blocos() const
{
    return m_perfil == TPerfilEFD::IcmsIpi ? kBlocosIcmsIpi : kBlocosContribuicoes;
}

// The pointer goes into the layout table itself. Registers keep a reference to that entry, and
// Linhas relies on its address to sort, so never hand out a copy.
const TRegistroLeiaute* TEscritorEFD::Leiaute(const QString& reg) const
{
    for (const TRegistroLeiaute& r : m_leiaute)
        if (reg == QLatin1String(r.reg)) return &r;
    return nullptr;
}

// Creates the block's opener on first request and gives back the same one afterwards, so a block
// has at most one. It has no parent and is not linked under 0000; Gerar finds it through m_ultimo.
TRegistroEFD& TEscritorEFD::Abertura(QChar bloco)
{
    const QString reg = bloco + QStringLiteral("001");
    if (TRegistroEFD* r = m_ultimo.value(reg)) return *r;
    const TRegistroLeiaute* l = Leiaute(reg);
    if (!l) throw EEscritorEFD(QStringLiteral("O bloco %1 não existe neste leiaute.").arg(bloco));
    // Each register is allocated on its own, so the pointers and references to it hold while
    // m_todos grows. Plain new is used because the constructor is private and make_unique could
    // not reach it.
    m_todos.push_back(std::unique_ptr<TRegistroEFD>(new TRegistroEFD(*l, nullptr)));
    TRegistroEFD* r = m_todos.back().get();
    m_ultimo.insert(reg, r);
    m_quantidade[reg] = 1;
    return *r;
}

// Openers, closers and 0000 are settled first, since they take no parent. For the others, a
// missing opener is created on the way, but any other missing parent is an error: C190 without a
// C100 is refused.
TRegistroEFD& TEscritorEFD::Novo(const QString& reg)
{
    const TRegistroLeiaute* l = Leiaute(reg);
    if (!l) throw EEscritorEFD(QStringLiteral("O registro %1 não existe neste leiaute.").arg(reg));
    if (ehAbertura(reg)) return Abertura(reg.at(0));
    if (ehFechamento(reg))
        throw EEscritorEFD(QStringLiteral("O registro %1 é escrito pelo próprio gerador do arquivo.").arg(reg));
    if (reg == QLatin1String("0000")) {
        if (m_0000) throw EEscritorEFD(QStringLiteral("O registro 0000 já foi criado."));
        m_todos.push_back(std::unique_ptr<TRegistroEFD>(new TRegistroEFD(*l, nullptr)));
        m_0000 = m_todos.back().get();
        m_ultimo.insert(reg, m_0000);
        m_quantidade[reg] = 1;
        return *m_0000;
    }
    const QString pai = QString::fromLatin1(l->pai);
    TRegistroEFD* p = ehAbertura(pai) ? &Abertura(pai.at(0)) : m_ultimo.value(pai);
    if (!p)
        throw EEscritorEFD(QStringLiteral("O registro %1 deve ser filho do registro %2, e não existe nenhum %2 pai!")
                               .arg(reg, pai));
    return Novo(reg, *p);
}

TRegistroEFD& TEscritorEFD::Novo(const QString& reg, TRegistroEFD& pai)
{
    const TRegistroLeiaute* l = Leiaute(reg);
    if (!l) throw EEscritorEFD(QStringLiteral("O registro %1 não existe neste leiaute.").arg(reg));
    // These kinds ignore the given parent. Novo(reg) handles them without coming back here, so the
    // two methods cannot call each other forever.
    if (ehAbertura(reg) || ehFechamento(reg) || reg == QLatin1String("0000")) return Novo(reg);
    // Only the parent's kind is compared, so the caller must pass a register of this same writer
    // that has not been discarded.
    if (pai.Reg() != QLatin1String(l->pai))
        throw EEscritorEFD(QStringLiteral("O registro %1 deve ser filho do registro %2, e não do registro %3!")
                               .arg(reg, QString::fromLatin1(l->pai), pai.Reg()));
    m_todos.push_back(std::unique_ptr<TRegistroEFD>(new TRegistroEFD(*l, &pai)));
    TRegistroEFD* r = m_todos.back().get();
    pai.m_filhos.push_back(r);
    // From now on this is the default parent for its child kinds, even if pai was an older
    // register. To add to an earlier one, pass it explicitly.
    m_ultimo.insert(reg, r);
    ++m_quantidade[reg];
    return *r;
}

TRegistroEFD* TEscritorEFD::Ultimo(const QString& reg) const
{
    return m_ultimo.value(reg);
}

int TEscritorEFD::Quantidade(const QString& reg) const
{
    return m_quantidade.value(reg);
}

void TEscritorEFD::LimpaRegistros()
{
    // The plain pointers go before the registers they point to, so none is left dangling.
    m_ultimo.clear();
    m_quantidade.clear();
    m_0000 = nullptr;
    m_todos.clear();
}

// Writes the register and then, depth first, everything under it. contagem counts lines by kind
// and ordem keeps each kind once, in order of first appearance, which becomes the order of the
// 9900 lines.
void TEscritorEFD::Linhas(const TRegistroEFD& r, QList<QByteArray>& saida, QHash<QString, int>& contagem,
                          QStringList& ordem) const
{
    // A copy, so the values filled in below do not touch the register and Gerar can be repeated
    // with another period.
    QStringList valores = r.m_valores;
    if (r.m_reg == QLatin1String("0000")) {
        // The version and the period the caller left empty come from the writer.
        for (int i = 1; i < r.m_leiaute.quantidadeCampos; ++i) {
            if (!valores.at(i).isEmpty()) continue;
            const char* nome = r.m_leiaute.campos[i].nome;
            if (qstrcmp(nome, "COD_VER") == 0)
                valores[i] = CodigoVersao();
            else if (qstrcmp(nome, "DT_INI") == 0 && DT_INI.isValid())
                valores[i] = DT_INI.toString(QStringLiteral("ddMMyyyy"));
            else if (qstrcmp(nome, "DT_FIN") == 0 && DT_FIN.isValid())
                valores[i] = DT_FIN.toString(QStringLiteral("ddMMyyyy"));
        }
    }
    // IND_MOV follows the children, "0" with some and "1" with none, whatever the caller had set.
    if (ehAbertura(r.m_reg)) valores[1] = r.m_filhos.empty() ? QStringLiteral("1") : QStringLiteral("0");
    saida.append(linha(r.m_reg, valores));
    if (!contagem.contains(r.m_reg)) ordem.append(r.m_reg);
    ++contagem[r.m_reg];
    // Children in layout order, those of one kind in the order they were created.
    std::vector<const TRegistroEFD*> filhos(r.m_filhos.begin(), r.m_filhos.end());
    // The distance between the layout entry and the start of the table gives its position. It
    // holds only because each register refers to an entry of this very table.
    auto posicao = [this](const TRegistroEFD* f) { return &f->m_leiaute - m_leiaute.data(); };
    std::stable_sort(filhos.begin(), filhos.end(),
                     [&](const TRegistroEFD* a, const TRegistroEFD* b) { return posicao(a) < posicao(b); });
    for (const TRegistroEFD* f : filhos) Linhas(*f, saida, contagem, ordem);
}

// Collects finished lines first and joins them at the end, because the closing registers need the
// number of lines before them. Registers are left as they were.
QByteArray TEscritorEFD::Gerar() const
{
    if (!m_0000) throw EEscritorEFD(QStringLiteral("O registro 0000 não foi criado."));
    QList<QByteArray> saida;
    QHash<QString, int> contagem;
    QStringList ordem;
    auto fechar = [&](const QString& reg, qsizetype inicio) {
        // The closer counts itself: a block starting at line index 10 with 14 lines in the list
        // has 4 lines, and its x990 says 5.
        const qsizetype n = saida.size() - inicio + 1;
        saida.append(linha(reg, {reg, QString::number(n)}));
        ordem.append(reg);
        contagem[reg] = 1;
    };
    for (const QChar b : Blocos()) {
        if (b == u'9') continue;
        const qsizetype inicio = saida.size();
        // 0000 is written after inicio is taken, so the count in 0990 includes it.
        if (b == u'0') Linhas(*m_0000, saida, contagem, ordem);
        const QString abre = b + QStringLiteral("001");
        if (const TRegistroEFD* a = m_ultimo.value(abre)) {
            Linhas(*a, saida, contagem, ordem);
        } else {
            // No register of this block was asked for. The line is written directly, without
            // creating an opener, as this method may not change the writer.
            saida.append(linha(abre, {abre, QStringLiteral("1")}));
            ordem.append(abre);
            contagem[abre] = 1;
        }
        fechar(b + QStringLiteral("990"), inicio);
    }
    // Block 9: 9001, one 9900 per kind written (block 9's own kinds included), 9990, 9999.
    ordem << QStringLiteral("9001") << QStringLiteral("9900") << QStringLiteral("9990") << QStringLiteral("9999");
    const int quantos9900 = int(ordem.size());
    contagem[QStringLiteral("9001")] = 1;
    contagem[QStringLiteral("9900")] = quantos9900;
    contagem[QStringLiteral("9990")] = 1;
    contagem[QStringLiteral("9999")] = 1;
    saida.append(linha(QStringLiteral("9001"), {QStringLiteral("9001"), QStringLiteral("0")}));
    for (const QString& reg : ordem)
        saida.append(linha(QStringLiteral("9900"), {QStringLiteral("9900"), reg, QString::number(contagem.value(reg))}));
    // The 3 are 9001, 9990 and 9999: with 24 lines of 9900, block 9 has 27.
    saida.append(linha(QStringLiteral("9990"), {QStringLiteral("9990"), QString::number(quantos9900 + 3)}));
    // The size is read before this line is appended, hence the 1 for 9999 itself: 99 lines so far
    // give a total of 100.
    saida.append(
        linha(QStringLiteral("9999"), {QStringLiteral("9999"), QString::number(saida.size() + 1)}));
    QByteArray texto;
    for (const QByteArray& l : saida) texto += l;
    return texto;
}

QString TEscritorEFD::SaveFileTXT()
{
    // The registers serve one file: whatever happens here, the next file starts without them.
    struct Limpeza
    {
        TEscritorEFD& e;
        // Runs on return and on any exception, including a refusal from Gerar.
        ~Limpeza() { e.LimpaRegistros(); }
    } limpeza{*this};
    // Done before the disk is touched, so a refusal creates neither folder nor file.
    const QByteArray texto = Gerar();
    QString caminho = Arquivo;
    // Path serves only a relative name; an absolute Arquivo is used as given.
    if (QFileInfo(caminho).isRelative() && !Path.isEmpty()) caminho = QDir(Path).filePath(Arquivo);
    if (caminho.isEmpty()) throw EEscritorEFD(QStringLiteral("O nome do arquivo não foi informado."));
    // The result is not looked at, as a folder that could not be made shows up in the failed open
    // below.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QSaveFile f(caminho);
    const bool escrito = f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size() && f.flush();
    TPontosDeFalha::Passar("efd.salvar.escrito"); // the whole text in the temporary file, not yet renamed
    // Only commit puts the text under the final name. Leaving by the exception without it makes
    // QSaveFile drop the temporary file, and an earlier file of that name remains.
    if (!escrito || !f.commit())
        throw EEscritorEFD(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, f.errorString()));
    return QFileInfo(caminho).absoluteFilePath();
}
