/*
 * Keeps the packages of a product (EMBALAGEM rows) and the text layouts of their labels.
 * TCadastroEmbalagem fills a form with Novo or Editar, and those calls also decide whether the
 * next Salvar inserts or updates; a successful Salvar returns to a new form. DadosEtiqueta gathers
 * the values of one package, and TLayoutEtiqueta::Preencher puts them in place of the markers in a
 * layout text. TLayoutsEmbalagem stores each layout as a file of its own, using Texto to write and
 * DeTexto to read, so those two must keep the same line format.
 */
#include "backoffice/produtos/Embalagens.h"

#include "backoffice/produtos/SatelitesProduto.h"
#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/FuncoesDiversas.h"
#include "common/db/TransacaoDados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlQuery>
#include <QStandardPaths>
#include <exception>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

int proximoCodigo(TDados& d)
{
    return d.Numerador(QStringLiteral("EMBALAGEM"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
}

// Returns nothing, so callers write "return recusar(...), false" to report and leave in one
// statement. `campo` may be null when the caller doesn't need the name of the refused field.
void recusar(QString* campo, const char* nome, const QString& mensagem)
{
    TDialogo::Mensagem(mensagem);
    if (campo) *campo = QString::fromLatin1(nome);
}

} // namespace

TCadastroEmbalagem::TCadastroEmbalagem(TDados& dados) : m_dados(dados) {}

QString TCadastroEmbalagem::TextoBotaoSalvar() const
{
    return m_editando ? QStringLiteral("Atualizar") : QStringLiteral("Salvar");
}

// Leaves edit mode, so the next Salvar inserts. Without a default company it takes the first by
// displayed name, where a blank FANTASIA gives way to RAZAO. If no usable code comes back, empresa
// is 0 and Salvar refuses the form.
TFormEmbalagem TCadastroEmbalagem::Novo(int empresaPadrao)
{
    m_editando = false;
    m_codigoEditando = 0;
    TFormEmbalagem f;
    f.codigo = QString::number(proximoCodigo(m_dados));
    f.empresa = empresaPadrao > 0
                    ? empresaPadrao
                    : m_dados
                          .Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM EMPRESA ORDER BY COALESCE(NULLIF(TRIM("
                                                "FANTASIA), ''), RAZAO)"))
                          .toInt();
    return f;
}

// The form and the edit state change only after the row is found, so an unknown code leaves both
// as they were.
bool TCadastroEmbalagem::Editar(int codigo, TFormEmbalagem& f)
{
    QSqlQuery q =
        m_dados.Executa(QStringLiteral("SELECT EMBALAGEM, UNI_MEDIDA, AUXILIAR, QUANTIDADE, PRECO, FK_CODPRO, "
                                       "FK_EMPRESA, EAN_TRIBUTAVEL FROM EMBALAGEM WHERE CODIGO = ?"),
                        {codigo});
    if (!q.next()) return false;
    f = TFormEmbalagem{};
    f.codigo = QString::number(codigo);
    f.embalagem = q.value(0).toString().trimmed();
    f.uniMedida = q.value(1).toString().trimmed();
    f.auxiliar = q.value(2).toString().trimmed();
    f.quantidade = Currency::fromVariant(q.value(3)).toString(2);
    const Currency preco = Currency::fromVariant(q.value(4));
    // A price of zero or less is shown as an empty field, which Salvar reads back as 0.
    f.preco = preco > Currency() ? preco.toString(2) : QString();
    f.produto = q.value(5).toInt();
    f.empresa = q.value(6).toInt();
    f.eanTributavel = q.value(7).toString().trimmed() == QLatin1String("S");
    m_editando = true;
    m_codigoEditando = codigo;
    return true;
}

// Inactive packages are listed too. A product that has no code yet gives an empty list without a
// query, and a company of 0 or less means no company filter.
QList<TLinhaEmbalagem> TCadastroEmbalagem::Listar(int produto, int empresa)
{
    QList<TLinhaEmbalagem> r;
    if (produto <= 0) return r;
    QString sql = QStringLiteral("SELECT E.CODIGO, E.EMBALAGEM, E.AUXILIAR, E.UNI_MEDIDA, E.QUANTIDADE, E.PRECO, "
                                 "E.EAN_TRIBUTAVEL, E.ATIVO, E.FK_EMPRESA, COALESCE(NULLIF(TRIM(M.FANTASIA), ''), "
                                 "M.RAZAO) FROM EMBALAGEM E LEFT JOIN EMPRESA M ON M.CODIGO = E.FK_EMPRESA "
                                 "WHERE E.FK_CODPRO = ?");
    QVariantList p{produto};
    if (empresa > 0) {
        sql += QStringLiteral(" AND E.FK_EMPRESA = ?");
        // Appended together with its SQL condition, so the parameters stay in the order of the
        // question marks.
        p.append(empresa);
    }
    QSqlQuery q = m_dados.Executa(sql + QStringLiteral(" ORDER BY E.CODIGO"), p);
    while (q.next()) {
        TLinhaEmbalagem l;
        l.codigo = q.value(0).toInt();
        l.embalagem = q.value(1).toString().trimmed();
        l.auxiliar = q.value(2).toString().trimmed();
        l.uniMedida = q.value(3).toString().trimmed();
        l.quantidade = q.value(4).toDouble();
        l.preco = Currency::fromVariant(q.value(5));
        l.eanTributavel = q.value(6).toString().trimmed() == QLatin1String("S");
        // Only "N" makes a package inactive, so a null or blank ATIVO counts as active;
        // EAN_TRIBUTAVEL above works the other way and needs an explicit "S".
        l.ativo = q.value(7).toString().trimmed() != QLatin1String("N");
        l.empresa = q.value(8).toInt();
        l.nomeEmpresa = q.value(9).toString().trimmed();
        r.append(l);
    }
    return r;
}

QList<QPair<int, QString>> TCadastroEmbalagem::Produtos()
{
    QList<QPair<int, QString>> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO FROM PRODUTO ORDER BY DESCRICAO"));
    while (q.next()) r.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}

QList<QPair<int, QString>> TCadastroEmbalagem::Empresas()
{
    QList<QPair<int, QString>> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, COALESCE(NULLIF(TRIM(FANTASIA), ''), RAZAO) AS NOME "
                                                 "FROM EMPRESA ORDER BY 2"));
    while (q.next()) r.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}

// Draws 10 random digits until a code is not in use. Leading zeros are possible ("0048213377"), so
// the code must stay text. After 5000 taken codes it throws, which Salvar turns into a message.
QString TCadastroEmbalagem::GerarAuxiliar()
{
    for (int tentativa = 0; tentativa < 5000; ++tentativa) {
        QString c;
        for (int i = 0; i < 10; ++i) c += QChar(u'0' + QRandomGenerator::global()->bounded(10));
        if (!CodigosDeBarra::EmUso(m_dados, c)) return c;
    }
    throw EFiscException(u("Nao foi possivel gerar um codigo auxiliar unico."));
}

// Accepts a comma or a point as the decimal mark: "1,5" gives 1.5. There is no thousands
// separator, so "1.234,56" becomes "1.234.56" and is refused. Empty text gives no value rather
// than 0, and the caller decides what that means.
std::optional<double> TCadastroEmbalagem::LerNumero(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// Checks the fields one by one and stops at the first refusal, with its message and the field's
// name in `campo`. Then it settles the auxiliary code, writes the row in a transaction and resets
// the form. On false the edit state is unchanged, so the user can correct the form and save again.
bool TCadastroEmbalagem::Salvar(TFormEmbalagem& f, QString* campo)
{
    if (f.codigo.trimmed().isEmpty()) return recusar(campo, "codigo", u("Codigo invalido.")), false;
    if (f.embalagem.trimmed().isEmpty()) return recusar(campo, "embalagem", u("Informe a embalagem.")), false;
    if (f.produto <= 0) return recusar(campo, "produto", u("Selecione o produto.")), false;
    if (f.empresa <= 0) return recusar(campo, "empresa", u("Selecione a empresa.")), false;
    const auto qtd = LerNumero(f.quantidade);
    if (!qtd) return recusar(campo, "quantidade", u("Quantidade invalida.")), false;
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // numbers.
    if (!(*qtd > 0)) return recusar(campo, "quantidade", u("A quantidade deve ser maior que zero.")), false;
    double preco = 0;
    // The price is optional: an empty field is saved as 0, while text that is no number is
    // refused.
    if (!f.preco.trimmed().isEmpty()) {
        const auto p = LerNumero(f.preco);
        if (!p || *p < 0) return recusar(campo, "preco", u("Preco invalido.")), false;
        preco = *p;
    }
    // Cut to 16 characters before the checks, so the text tested for use and as a GTIN is the one
    // that gets stored.
    QString auxiliar = f.auxiliar.trimmed().left(16);
    try {
        if (auxiliar.isEmpty()) {
            auxiliar = GerarAuxiliar();
            // Written back to the form, so if a later step fails the next attempt keeps this code
            // instead of drawing another.
            f.auxiliar = auxiliar;
        } else {
            // A typed code must be free too (the package's own code kept on an update).
            const QString proprio =
                m_editando ? m_dados
                                 .Valor(QStringLiteral("SELECT UPPER(TRIM(AUXILIAR)) FROM EMBALAGEM WHERE CODIGO = ?"),
                                        {m_codigoEditando})
                                 .toString()
                           : QString();
            // The package's own code is found in use by its own row, so it is exempted. Both sides
            // are compared in upper case: "abc1" still matches a stored "ABC1".
            if (auxiliar.toUpper() != proprio && CodigosDeBarra::EmUso(m_dados, auxiliar))
                return recusar(campo, "auxiliar",
                               u("Este codigo auxiliar ja e usado por um produto, uma grade ou uma embalagem.")),
                       false;
        }
    } catch (const std::exception& e) {
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
        return false;
    }
    // Has to come after the code is settled. A generated code has 10 digits, which is not one of
    // the lengths accepted here, so a package marked this way needs a typed GTIN.
    if (f.eanTributavel && !TDados::ValidaGTIN(auxiliar))
        return recusar(campo, "auxiliar",
                       u("Somente um GTIN valido (8, 12, 13 ou 14 digitos com digito verificador) pode ser marcado "
                         "como EAN Tributável.")),
               false;

    int codigo = f.codigo.trimmed().toInt();
    // Text that is no positive number converts to less than 1 and gets a fresh number. This value
    // serves the insert only; an update goes by m_codigoEditando, whatever the form's code says.
    if (codigo < 1) codigo = proximoCodigo(m_dados);
    // Only the first three letters are stored, in upper case: "Caixa" becomes "CAI".
    const QString kind = f.embalagem.trimmed().left(3).toUpper();
    const QString ean = f.eanTributavel ? QStringLiteral("S") : QStringLiteral("N");
    try {
        TransacaoDados t(m_dados.Conexao());
        if (m_editando)
            m_dados.Executa(
                QStringLiteral("UPDATE EMBALAGEM SET EMBALAGEM = ?, AUXILIAR = ?, FK_CODPRO = ?, "
                               "QUANTIDADE = CAST(? AS DOUBLE PRECISION), PRECO = CAST(? AS DOUBLE "
                               "PRECISION), FK_EMPRESA = ?, EAN_TRIBUTAVEL = ?, UNI_MEDIDA = ? "
                               "WHERE CODIGO = ?"),
                {kind, auxiliar, f.produto, *qtd, preco, f.empresa, ean, f.uniMedida.trimmed(), m_codigoEditando});
        else
            m_dados.Executa(QStringLiteral("INSERT INTO EMBALAGEM (CODIGO, EMBALAGEM, AUXILIAR, FK_CODPRO, QUANTIDADE, "
                                           "PRECO, FK_EMPRESA, EAN_TRIBUTAVEL, UNI_MEDIDA, ATIVO) VALUES (?, ?, ?, ?, "
                                           "CAST(? AS DOUBLE PRECISION), CAST(? AS DOUBLE PRECISION), ?, ?, ?, 'S')"),
                            {codigo, kind, auxiliar, f.produto, *qtd, preco, f.empresa, ean, f.uniMedida.trimmed()});
        t.Confirma();
        m_dados.Commit();
    } catch (const std::exception& e) {
        // The error may be a lost connection, so the rollback is tried only while the connection
        // is open; the message is shown either way.
        if (m_dados.Conexao().isOpen()) m_dados.Rollback();
        TDialogo::Mensagem(u("Erro ao salvar embalagem: ") + QString::fromUtf8(e.what()));
        return false;
    }
    // Must come before Novo, which clears m_editando and would make an update report itself as a
    // new package.
    TDialogo::Mensagem(m_editando ? u("Embalagem atualizada com sucesso.") : u("Embalagem salva com sucesso."));
    // Copied out first because Novo replaces the whole form. Keeping product and company lets the
    // next package of the same product be typed right away.
    const int produto = f.produto, empresa = f.empresa;
    f = Novo(empresa);
    f.produto = produto;
    if (campo) *campo = QStringLiteral("embalagem");
    return true;
}

// Switches the flag and commits at once, without the form and without touching the edit state; the
// row itself is never deleted here.
bool TCadastroEmbalagem::DefinirAtivo(int codigo, bool ativo)
{
    if (codigo <= 0) {
        TDialogo::Mensagem(u("Selecione uma embalagem na lista."));
        return false;
    }
    try {
        m_dados.Executa(QStringLiteral("UPDATE EMBALAGEM SET ATIVO = ? WHERE CODIGO = ?"),
                        {ativo ? QStringLiteral("S") : QStringLiteral("N"), codigo});
        m_dados.Commit();
    } catch (const std::exception& e) {
        m_dados.Rollback();
        TDialogo::Mensagem(u("Erro ao atualizar status: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// The left joins keep a package whose product or company row is gone: the label data then has that
// name empty. No value is returned only when the package itself doesn't exist.
std::optional<TEtiquetaEmbalagem> TCadastroEmbalagem::DadosEtiqueta(int codigo)
{
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT E.CODIGO, E.EMBALAGEM, E.UNI_MEDIDA, E.AUXILIAR, E.QUANTIDADE, E.PRECO, P.DESCRICAO, "
                       "COALESCE(NULLIF(TRIM(M.FANTASIA), ''), M.RAZAO) FROM EMBALAGEM E "
                       "LEFT JOIN PRODUTO P ON P.CODIGO = E.FK_CODPRO LEFT JOIN EMPRESA M ON M.CODIGO = E.FK_EMPRESA "
                       "WHERE E.CODIGO = ?"),
        {codigo});
    if (!q.next()) return std::nullopt;
    TEtiquetaEmbalagem e;
    e.codigo = q.value(0).toInt();
    e.embalagem = q.value(1).toString().trimmed();
    e.uniMedida = q.value(2).toString().trimmed();
    e.auxiliar = q.value(3).toString().trimmed();
    e.quantidade = q.value(4).toDouble();
    e.preco = Currency::fromVariant(q.value(5));
    e.produto = q.value(6).toString().trimmed();
    e.empresa = q.value(7).toString().trimmed();
    return e;
}

// ------------------------------------------------------------------------------------------
// Layouts

TLayoutEtiqueta TLayoutEtiqueta::Padrao()
{
    using T = TElementoLayout::TTipo;
    TLayoutEtiqueta l;
    // The values are positional: kind, x, y, width, height, font size, bold, content. The three
    // cells of the row at y 19 are 28, 28 and 30 wide, together the 86 of the full-width lines, so
    // widening one means moving the next.
    l.elementos = {
        {T::Texto, 0, 0, 86, 5, 10, true, QStringLiteral("[PRODUTO]")},
        {T::Barras, 0, 6, 60, 10, 7, false, QStringLiteral("[AUXILIAR]")},
        {T::Texto, 0, 19, 28, 4, 8, false, QStringLiteral("Emb: [EMBALAGEM]")},
        {T::Texto, 28, 19, 28, 4, 8, false, QStringLiteral("Qtd: [QUANTIDADE]")},
        {T::Texto, 56, 19, 30, 4, 8, false, QStringLiteral("Preco: [PRECO]")},
        {T::Texto, 0, 23, 86, 4, 8, false, QStringLiteral("[EMPRESA]")},
    };
    return l;
}

// Writes a "pagina" line and then one line per element, such as "barras;0;6;60;10;7;0;[AUXILIAR]".
// The content goes last because it may hold semicolons itself.
QString TLayoutEtiqueta::Texto() const
{
    auto n = [](double v) { return QString::number(v, 'g', 10); };
    QString r = QStringLiteral("pagina;%1;%2;%3\n").arg(n(largura), n(altura), n(margem));
    for (const TElementoLayout& e : elementos) {
        QString conteudo = e.texto;
        // One line is one element, so a line break in the content would cut it in two when read
        // back.
        conteudo.replace(QLatin1Char('\n'), QLatin1Char(' '));
        r += QStringLiteral("%1;%2;%3;%4;%5;%6;%7;%8\n")
                 .arg(e.tipo == TElementoLayout::TTipo::Barras ? QStringLiteral("barras") : QStringLiteral("texto"),
                      n(e.x), n(e.y), n(e.largura), n(e.altura), n(e.fonte),
                      e.negrito ? QStringLiteral("1") : QStringLiteral("0"), conteudo);
    }
    return r;
}

// Reads leniently: blank lines, "#" comments, unknown kinds and lines with too few parts are
// skipped, and a number that can't be read becomes 0. It never throws on bad content.
TLayoutEtiqueta TLayoutEtiqueta::DeTexto(const QString& texto)
{
    TLayoutEtiqueta l;
    // The layout must hold only what the text lists, not elements it may start with.
    l.elementos.clear();
    for (const QString& linha : texto.split(QLatin1Char('\n'))) {
        // Trimming also removes the carriage return of files saved with Windows line ends.
        const QString t = linha.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char('#'))) continue;
        const QStringList c = t.split(QLatin1Char(';'));
        if (c.value(0) == QLatin1String("pagina") && c.size() >= 4) {
            l.largura = c[1].toDouble();
            l.altura = c[2].toDouble();
            l.margem = c[3].toDouble();
            continue;
        }
        if (c.size() < 8 || (c[0] != QLatin1String("texto") && c[0] != QLatin1String("barras"))) continue;
        TElementoLayout e;
        e.tipo = c[0] == QLatin1String("barras") ? TElementoLayout::TTipo::Barras : TElementoLayout::TTipo::Texto;
        e.x = c[1].toDouble();
        e.y = c[2].toDouble();
        e.largura = c[3].toDouble();
        e.altura = c[4].toDouble();
        e.fonte = c[5].toDouble();
        e.negrito = c[6] == QLatin1String("1");
        // For "texto;0;0;86;5;10;1;A;B" the parts from index 7 on are "A" and "B", joined again as
        // "A;B".
        e.texto = c.mid(7).join(QLatin1Char(';')); // the content may hold ';'
        l.elementos.append(e);
    }
    // If either size is missing or unreadable both are reset: "pagina;abc;50;2" gives 90 x 30, not
    // 90 x 50.
    if (!(l.largura > 0) || !(l.altura > 0)) {
        l.largura = 90;
        l.altura = 30;
    }
    return l;
}

// Markers it doesn't know stay in the text as typed. The quantity drops needless zeros (12 prints
// as "12", 0.5 as "0.5"), while the price is formatted with 2 places.
QString TLayoutEtiqueta::Preencher(const QString& texto, const TEtiquetaEmbalagem& e)
{
    QString r = texto;
    r.replace(QStringLiteral("[PRODUTO]"), e.produto);
    r.replace(QStringLiteral("[AUXILIAR]"), e.auxiliar);
    r.replace(QStringLiteral("[EMBALAGEM]"), e.embalagem);
    r.replace(QStringLiteral("[QUANTIDADE]"), QString::number(e.quantidade, 'g', 10));
    r.replace(QStringLiteral("[PRECO]"), e.preco.toString(2));
    r.replace(QStringLiteral("[EMPRESA]"), e.empresa);
    r.replace(QStringLiteral("[UNI_MEDIDA]"), e.uniMedida);
    r.replace(QStringLiteral("[CODIGO]"), QString::number(e.codigo));
    return r;
}

QString TLayoutsEmbalagem::PastaPadrao(TDados& dados)
{
    QString pasta;
    try {
        pasta = dados
                    .Valor(QStringLiteral("SELECT PASTA_ETIQUETAS_EMB FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"),
                           {dados.idEmpresa})
                    .toString()
                    .trimmed();
    } catch (const std::exception&) {
        pasta.clear(); // a database without the setting uses the default folder
    }
    // The configured folder is returned as it is, without a check that it exists; Listar creates
    // it when needed.
    if (!pasta.isEmpty()) return QDir::cleanPath(QDir::fromNativeSeparators(pasta));
    // The program's data folder when it may be written to, else the user's data folder.
    return PastaDadosGravavel(dados.Sispath.isEmpty() ? dados.PastaExe() : dados.Sispath,
                              QStringLiteral("Etiquetas_emb"));
}

TLayoutsEmbalagem::TLayoutsEmbalagem(QString pasta) : m_pasta(std::move(pasta)) {}

// Only builds the path. The public methods that take a name check it with NomeValido before they
// use the result.
QString TLayoutsEmbalagem::Arquivo(const QString& nome) const
{
    return QDir(m_pasta).filePath(nome.trimmed() + QString::fromLatin1(kExtensao));
}

// No dots, slashes or accents, so a name can't lead out of the layouts folder: "Caixa 10_A"
// passes, "../x" doesn't. It tests the trimmed name, as Arquivo uses it.
bool TLayoutsEmbalagem::NomeValido(const QString& nome)
{
    static const QRegularExpression permitido(QStringLiteral("^[A-Za-z0-9 _-]+$"));
    const QString t = nome.trimmed();
    return !t.isEmpty() && permitido.match(t).hasMatch();
}

// Also prepares the folder: creates it when absent and writes the default layout when its file
// doesn't exist. An existing default file is left alone, so changes made to it are kept.
QStringList TLayoutsEmbalagem::Listar()
{
    QDir d(m_pasta);
    if (!d.exists() && !QDir().mkpath(m_pasta))
        throw EFiscException(u("Nao foi possivel criar a pasta de layouts: ") + m_pasta);
    if (!QFileInfo::exists(Arquivo(QString::fromLatin1(kPadrao))))
        Gravar(QString::fromLatin1(kPadrao), TLayoutEtiqueta::Padrao());
    QStringList r;
    for (const QFileInfo& f :
         d.entryInfoList({QStringLiteral("*") + QString::fromLatin1(kExtensao)}, QDir::Files, QDir::Name))
        r.append(f.completeBaseName());
    // The directory order may depend on case; this sort makes the final order ignore it.
    r.sort(Qt::CaseInsensitive);
    return r;
}

bool TLayoutsEmbalagem::Novo(const QString& nome)
{
    if (!NomeValido(nome)) {
        TDialogo::Mensagem(u("Nome de layout invalido: use apenas letras, numeros, espaco, \"-\" e \"_\"."));
        return false;
    }
    // Called for its side effect: the folder and the default layout, which is copied below, must
    // exist first.
    Listar();
    // An existing layout of that name is not overwritten, and the call still returns true.
    if (!QFileInfo::exists(Arquivo(nome))) Gravar(nome, Ler(QString::fromLatin1(kPadrao)));
    return true;
}

// False for an invalid name as well as for a file that can't be removed. Deleting the default
// layout lasts only until the next Listar, which writes it again.
bool TLayoutsEmbalagem::Excluir(const QString& nome)
{
    if (!NomeValido(nome)) return false;
    return QFile::remove(Arquivo(nome));
}

// Throws for an invalid name or an unreadable file, but not for malformed lines, which DeTexto
// skips.
TLayoutEtiqueta TLayoutsEmbalagem::Ler(const QString& nome)
{
    if (!NomeValido(nome)) throw EFiscException(u("Nome de layout invalido."));
    QFile f(Arquivo(nome));
    if (!f.open(QIODevice::ReadOnly)) throw EFiscException(u("Nao foi possivel ler o layout ") + f.fileName());
    return TLayoutEtiqueta::DeTexto(QString::fromUtf8(f.readAll()));
}

void TLayoutsEmbalagem::Gravar(const QString& nome, const TLayoutEtiqueta& layout)
{
    if (!NomeValido(nome)) throw EFiscException(u("Nome de layout invalido."));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the previous layout intact.
    QSaveFile f(Arquivo(nome));
    if (!f.open(QIODevice::WriteOnly) || f.write(layout.Texto().toUtf8()) < 0 || !f.commit())
        throw EFiscException(u("Nao foi possivel gravar o layout ") + Arquivo(nome));
}
