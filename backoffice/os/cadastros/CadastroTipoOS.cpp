/*
 * Maintains the configuration of service order types: the types themselves, their extra fields,
 * statuses, transitions and checklists, and the company's default type. Rows travel as maps keyed
 * by upper-case column name: the queries return them, the Novo methods prepare one with a key and
 * defaults but insert nothing, and the Salvar methods tidy the caller's row in place before
 * writing it. Saves and deletions check first and then write through unidade, so a refusal or
 * failed write comes back as false with a text in oMsg. The statuses and transitions kept here
 * drive what MudarStatusPorEspelho allows.
 */
#include "backoffice/os/cadastros/CadastroTipoOS.h"
#include "backoffice/nfse/ConfigNFSe.h"
#include "backoffice/os/OSController.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kModulo = QStringLiteral("TiposOS");

// A column absent from the map and one holding NULL look the same to the caller: both give an
// empty string.
QString txt(const TLinhaOS& l, const char* c)
{
    const QVariant v = l.value(QLatin1String(c));
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Missing, NULL and unreadable values all become 0, which the callers treat as no key. Use
// inteiroOuNulo where 0 and blank must stay apart.
int inteiro(const TLinhaOS& l, const char* c)
{
    const QVariant v = l.value(QLatin1String(c));
    return v.isNull() ? 0 : v.toInt();
}

// A flag stored "S"/"N": `padrao` unless the row says the other letter.
QString flag(const TLinhaOS& l, const char* c, const char* padrao)
{
    const QString v = txt(l, c).toUpper();
    const QString p = QString::fromLatin1(padrao);
    // The result is always one of the two letters. With padrao "S", "n" gives "N", while blank or
    // "X" gives "S".
    const QString outro = p == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S");
    return v == outro ? outro : p;
}

// The null carries the string type, so the database receives NULL instead of an empty text.
QVariant nuloSeVazio(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

// Unlike inteiro, this keeps blank apart from zero: "0" gives 0, " 5 " gives 5, and both "" and
// "abc" give NULL. It serves the ORDEM columns, where no order given is not the same as order 0.
QVariant inteiroOuNulo(const TLinhaOS& l, const char* c)
{
    const QVariant v = l.value(QLatin1String(c));
    if (v.isNull() || v.toString().trimmed().isEmpty()) return QVariant(QMetaType(QMetaType::Int));
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant(QMetaType(QMetaType::Int));
}

// INSERT or UPDATE (by CODIGO) of the listed columns, values in the same order; names come from
// this file only.
void gravar(TDados& d, const char* tabela, const QStringList& colunas, const QVariantList& valores, int codigo, bool novo)
{
    const QString t = QString::fromLatin1(tabela);
    if (novo) {
        QStringList marcas;
        // The loop runs one step past the column count because CODIGO also needs a marker: three
        // columns give four question marks.
        for (int i = 0; i <= colunas.size(); ++i) marcas << QStringLiteral("?");
        // CODIGO comes first here, matching its place in the INSERT column list. In the UPDATE
        // below it goes last, for the WHERE.
        QVariantList p{codigo};
        p << valores;
        d.Executa(QStringLiteral("INSERT INTO %1 (CODIGO, %2) VALUES (%3)")
                      .arg(t, colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                  p);
    } else {
        QStringList sets;
        for (const QString& c : colunas) sets << c + QStringLiteral(" = ?");
        QVariantList p = valores;
        p << codigo;
        // An update that matches no row raises nothing here, so the caller's `novo` has to be
        // right.
        d.Executa(QStringLiteral("UPDATE %1 SET %2 WHERE CODIGO = ?").arg(t, sets.join(QStringLiteral(", "))), p);
    }
}

// Runs `passo` in one transaction: false from it (oMsg set) undoes; a failure is undone and told.
template <typename F>
bool unidade(TDados& d, QString& oMsg, F passo)
{
    // Cleared first, so that a text from an earlier attempt is not shown after a success.
    oMsg.clear();
    try {
        TransacaoDados t(d.Conexao());
        // The step has to set oMsg itself when it returns false, since nothing is added here.
        if (!passo()) {
            t.Desfaz();
            return false;
        }
        // The commit lies inside the try, so a failure at that moment is also reported as false.
        t.Confirma();
        return true;
    } catch (const std::exception& e) {
        // The project's own exception carries its text as a QString in Message(); for the others
        // the bytes of what() are read as UTF-8.
        const auto* f = dynamic_cast<const EFiscException*>(&e);
        oMsg = QStringLiteral("Erro ao gravar: ") + (f ? f->Message() : QString::fromUtf8(e.what()));
        TLog::Erro(kModulo, QStringLiteral("gravação da configuração de OS"), oMsg);
        return false;
    }
}

// A query without a row, or with NULL, counts as 0.
int conta(TDados& d, const QString& sql, const QVariantList& p)
{
    return d.Valor(sql, p).toInt();
}

} // namespace

TCadastroTipoOS::TCadastroTipoOS(TDados& dados) : m_dados(dados) {}

// Common reader behind the list methods. It does not catch exceptions, so a failed query reaches
// the caller, unlike a failed save.
QVector<TLinhaOS> TCadastroTipoOS::linhas(const QString& sql, const QVariantList& p)
{
    QVector<TLinhaOS> r;
    QSqlQuery q = m_dados.Executa(sql, p);
    while (q.next()) {
        const QSqlRecord rec = q.record();
        TLinhaOS l;
        for (int i = 0; i < rec.count(); ++i) {
            const QVariant v = q.value(i);
            // Keys are in upper case because the rest of the code looks them up that way. Text is
            // trimmed, as fixed-width columns come back padded with blanks; other types keep their
            // own variant type.
            l.insert(rec.fieldName(i).toUpper(), v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v);
        }
        r << l;
    }
    return r;
}

// Returns inactive types as well, with ATIVO in the row so the caller can tell them apart.
QVector<TLinhaOS> TCadastroTipoOS::Tipos()
{
    return linhas(QStringLiteral("SELECT CODIGO, DESCRICAO, ATIVO FROM OS_TIPO ORDER BY CODIGO"), {});
}

// An unknown code gives an empty map, not an error.
TLinhaOS TCadastroTipoOS::Tipo(int codigo)
{
    const auto r = linhas(QStringLiteral("SELECT CODIGO, DESCRICAO, NATUREZA_OBJETO, ATIVO, MOVIMENTA_ESTOQUE, FATURA_NFE, "
                                         "FATURA_NFSE, ROTULO_PROBLEMA, ROTULO_LAUDO, ROTULO_OBJETO, INICIA_ORCAMENTO, "
                                         "VALIDADE_ORCAMENTO_DIAS, CIND_OP FROM OS_TIPO WHERE CODIGO = ?"),
                          {codigo});
    return r.isEmpty() ? TLinhaOS() : r.first();
}

// Inactive fields are included, so they can still be seen and switched on again.
QVector<TLinhaOS> TCadastroTipoOS::Campos(int tipo)
{
    return linhas(QStringLiteral("SELECT CODIGO, FK_OS_TIPO, NOME, ROTULO, TIPO_DADO, OBRIGATORIO, ORDEM, LISTA_VALORES, "
                                 "ATIVO FROM OS_TIPO_CAMPO WHERE FK_OS_TIPO = ? ORDER BY ORDEM, CODIGO"),
                  {tipo});
}

// Sorted by the same two columns as the status machine's lookup. When several active statuses
// share a letter, the first of them in this list is the one that orders receive.
QVector<TLinhaOS> TCadastroTipoOS::Status(int tipo)
{
    return linhas(QStringLiteral("SELECT CODIGO, FK_OS_TIPO, DESCRICAO, ORDEM, SITUACAO_ESPELHO, DE_SISTEMA, ATIVO "
                                 "FROM OS_STATUS WHERE FK_OS_TIPO = ? ORDER BY ORDEM, CODIGO"),
                  {tipo});
}

// OS_STATUS is joined twice, once for each end, with aliases so that the two descriptions do not
// share a key. LEFT JOIN keeps a transition in the list even if one of its statuses no longer
// exists.
QVector<TLinhaOS> TCadastroTipoOS::Transicoes(int tipo)
{
    return linhas(QStringLiteral("SELECT T.CODIGO, T.FK_OS_TIPO, T.FK_STATUS_DE, D.DESCRICAO AS DESC_DE, T.FK_STATUS_PARA, "
                                 "P.DESCRICAO AS DESC_PARA, T.EXIGE_SUPERVISOR, T.CAMPO_OBRIGATORIO, T.EFEITO_ESTOQUE "
                                 "FROM OS_STATUS_TRANSICAO T "
                                 "LEFT JOIN OS_STATUS D ON D.CODIGO = T.FK_STATUS_DE "
                                 "LEFT JOIN OS_STATUS P ON P.CODIGO = T.FK_STATUS_PARA "
                                 "WHERE T.FK_OS_TIPO = ? ORDER BY T.CODIGO"),
                  {tipo});
}

QVector<TLinhaOS> TCadastroTipoOS::Templates(int tipo)
{
    return linhas(QStringLiteral("SELECT CODIGO, FK_OS_TIPO, DESCRICAO, ATIVO FROM OS_CHECKLIST_TEMPLATE "
                                 "WHERE FK_OS_TIPO = ? ORDER BY CODIGO"),
                  {tipo});
}

// Works by checklist, not by type: the argument is the CODIGO of a row from Templates.
QVector<TLinhaOS> TCadastroTipoOS::Itens(int aTemplate)
{
    return linhas(QStringLiteral("SELECT CODIGO, FK_TEMPLATE, DESCRICAO, ORDEM, ATIVO FROM OS_CHECKLIST_TEMPLATE_ITEM "
                                 "WHERE FK_TEMPLATE = ? ORDER BY ORDEM, CODIGO"),
                  {aTemplate});
}

// --- New rows ----------------------------------------------------------------------------------

TLinhaOS TCadastroTipoOS::NovoTipo()
{
    // The key is obtained now, but no OS_TIPO row exists until SalvarTipo is called with novo
    // true. The blank DESCRICAO must be filled in first, as the save refuses it. The blank CIND_OP
    // is stored as NULL.
    return {{QStringLiteral("CODIGO"), ChaveNova(m_dados, QStringLiteral("OS_TIPO"))},
            {QStringLiteral("DESCRICAO"), QString()},
            {QStringLiteral("ATIVO"), QStringLiteral("S")},
            {QStringLiteral("NATUREZA_OBJETO"), QStringLiteral("E")},
            {QStringLiteral("MOVIMENTA_ESTOQUE"), QStringLiteral("S")},
            {QStringLiteral("FATURA_NFE"), QStringLiteral("S")},
            {QStringLiteral("FATURA_NFSE"), QStringLiteral("S")},
            {QStringLiteral("INICIA_ORCAMENTO"), QStringLiteral("N")},
            {QStringLiteral("VALIDADE_ORCAMENTO_DIAS"), 30},
            {QStringLiteral("CIND_OP"), QString()}};
}

// NOME, ROTULO and ORDEM are left out of the map. SalvarCampo reads a missing name as blank and
// refuses it, takes the label from the name, and stores a missing order as NULL.
TLinhaOS TCadastroTipoOS::NovoCampo(int tipo)
{
    return {{QStringLiteral("CODIGO"), ChaveNova(m_dados, QStringLiteral("OS_TIPO_CAMPO"))},
            {QStringLiteral("FK_OS_TIPO"), tipo},
            {QStringLiteral("TIPO_DADO"), QStringLiteral("C")},
            {QStringLiteral("OBRIGATORIO"), QStringLiteral("N")},
            {QStringLiteral("ATIVO"), QStringLiteral("S")}};
}

// A status added by hand starts with the letter "A" and is never a system one; SalvarStatus
// enforces the latter again whatever the row says.
TLinhaOS TCadastroTipoOS::NovoStatus(int tipo)
{
    return {{QStringLiteral("CODIGO"), ChaveNova(m_dados, QStringLiteral("OS_STATUS"))},
            {QStringLiteral("FK_OS_TIPO"), tipo},
            {QStringLiteral("SITUACAO_ESPELHO"), QStringLiteral("A")},
            {QStringLiteral("DE_SISTEMA"), QStringLiteral("N")},
            {QStringLiteral("ATIVO"), QStringLiteral("S")}};
}

// Both ends are left out, so they read as 0 and SalvarTransicao refuses the row until the two
// status codes are given.
TLinhaOS TCadastroTipoOS::NovaTransicao(int tipo)
{
    return {{QStringLiteral("CODIGO"), ChaveNova(m_dados, QStringLiteral("OS_STATUS_TRANSICAO"))},
            {QStringLiteral("FK_OS_TIPO"), tipo},
            {QStringLiteral("EXIGE_SUPERVISOR"), QStringLiteral("N")},
            {QStringLiteral("EFEITO_ESTOQUE"), QStringLiteral("N")}};
}

TLinhaOS TCadastroTipoOS::NovoTemplate(int tipo)
{
    return {{QStringLiteral("CODIGO"), ChaveNova(m_dados, QStringLiteral("OS_CHECKLIST_TEMPLATE"))},
            {QStringLiteral("FK_OS_TIPO"), tipo},
            {QStringLiteral("ATIVO"), QStringLiteral("S")}};
}

bool TCadastroTipoOS::NovoItem(int aTemplate, TLinhaOS& oLinha, QString& oMsg)
{
    // An item cannot exist without its checklist. On this refusal oLinha is left as the caller
    // passed it.
    if (aTemplate < 1) {
        oMsg = QStringLiteral("Cadastre/selecione um checklist primeiro!");
        return false;
    }
    oLinha = {{QStringLiteral("CODIGO"), m_dados.Numerador(QStringLiteral("OS_CHECKLIST_TEMPLATE_ITEM"),
                                                            QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {})},
              {QStringLiteral("FK_TEMPLATE"), aTemplate},
              {QStringLiteral("ATIVO"), QStringLiteral("S")}};
    return true;
}

// --- Saves ---------------------------------------------------------------------------------------

bool TCadastroTipoOS::SalvarTipo(TLinhaOS& l, bool novo, QString& oMsg)
{
    const int codigo = inteiro(l, "CODIGO");
    // Type descriptions are kept in upper case, unlike those of statuses and checklists, which
    // keep the case typed.
    const QString descricao = txt(l, "DESCRICAO").toUpper();
    if (descricao.isEmpty()) {
        oMsg = QStringLiteral("Informe a descricao do Tipo de OS!");
        return false;
    }
    QString natureza = txt(l, "NATUREZA_OBJETO").toUpper();
    // An unknown letter silently becomes "N" here, whereas the letters checked in SalvarCampo,
    // SalvarStatus and SalvarTransicao cause a refusal.
    if (!QStringList{QStringLiteral("N"), QStringLiteral("E"), QStringLiteral("V"), QStringLiteral("I")}.contains(natureza))
        natureza = QStringLiteral("N");
    // The tidied values go back into the caller's row before the last check and the write, so they
    // stay there even if the save is then refused.
    l[QStringLiteral("DESCRICAO")] = descricao;
    l[QStringLiteral("NATUREZA_OBJETO")] = natureza;
    l[QStringLiteral("ATIVO")] = flag(l, "ATIVO", "S");
    for (const char* c : {"MOVIMENTA_ESTOQUE", "FATURA_NFE", "FATURA_NFSE"}) l[QLatin1String(c)] = flag(l, c, "S");
    l[QStringLiteral("INICIA_ORCAMENTO")] = flag(l, "INICIA_ORCAMENTO", "N");
    // A negative validity becomes 0, and so does text that is not a number.
    const int validade = std::max(0, inteiro(l, "VALIDADE_ORCAMENTO_DIAS"));
    l[QStringLiteral("VALIDADE_ORCAMENTO_DIAS")] = validade;
    const QString cind = txt(l, "CIND_OP").left(6);
    l[QStringLiteral("CIND_OP")] = cind;
    // New orders of a company take its default type: that one must stay active.
    if (!novo && l.value(QStringLiteral("ATIVO")).toString() == QLatin1String("N") &&
        conta(m_dados, QStringLiteral("SELECT COUNT(*) FROM EMPRESA WHERE COALESCE(FK_OS_TIPO_PADRAO, 1) = ?"), {codigo}) > 0) {
        oMsg = QStringLiteral("Tipo inativo não aparece para novas OS e não pode ser o padrão da empresa");
        return false;
    }
    return unidade(m_dados, oMsg, [&] {
        // Columns and values are matched by position, so a change to one list needs the same
        // change in the other. The left() calls cut each text before it is written, while the
        // caller's row keeps the full description: 70 characters typed are stored as 60. Blank
        // labels become NULL.
        gravar(m_dados, "OS_TIPO",
               {QStringLiteral("DESCRICAO"), QStringLiteral("NATUREZA_OBJETO"), QStringLiteral("ATIVO"),
                QStringLiteral("MOVIMENTA_ESTOQUE"), QStringLiteral("FATURA_NFE"), QStringLiteral("FATURA_NFSE"),
                QStringLiteral("ROTULO_PROBLEMA"), QStringLiteral("ROTULO_LAUDO"), QStringLiteral("ROTULO_OBJETO"),
                QStringLiteral("INICIA_ORCAMENTO"), QStringLiteral("VALIDADE_ORCAMENTO_DIAS"), QStringLiteral("CIND_OP")},
               {descricao.left(60), natureza, l.value(QStringLiteral("ATIVO")), l.value(QStringLiteral("MOVIMENTA_ESTOQUE")),
                l.value(QStringLiteral("FATURA_NFE")), l.value(QStringLiteral("FATURA_NFSE")),
                nuloSeVazio(txt(l, "ROTULO_PROBLEMA").left(40)), nuloSeVazio(txt(l, "ROTULO_LAUDO").left(40)),
                nuloSeVazio(txt(l, "ROTULO_OBJETO").left(40)), l.value(QStringLiteral("INICIA_ORCAMENTO")), validade,
                nuloSeVazio(cind)},
               codigo, novo);
        // This follows the insert, since the statuses refer to the type just written. An exception
        // while seeding reaches unidade, which then reports the whole save as failed.
        if (novo) TOSController::SemearStatusPadrao(m_dados, codigo);
        return true;
    });
}

bool TCadastroTipoOS::SalvarCampo(TLinhaOS& l, bool novo, QString& oMsg)
{
    // The name becomes an identifier: " km atual " is trimmed and stored as KM_ATUAL.
    const QString nome = txt(l, "NOME").toUpper().replace(QLatin1Char(' '), QLatin1Char('_'));
    if (nome.isEmpty()) {
        oMsg = QStringLiteral("Informe o nome do campo!");
        return false;
    }
    // Without a label the field shows its own name, already in upper case and with underscores.
    const QString rotulo = txt(l, "ROTULO").isEmpty() ? nome : txt(l, "ROTULO");
    const QString tipoDado = txt(l, "TIPO_DADO").toUpper();
    // A blank letter is refused too; the default "C" comes only from NovoCampo.
    if (!QStringList{QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("D"), QStringLiteral("L")}.contains(tipoDado)) {
        oMsg = QStringLiteral("Tipo de dado invalido! Use C=texto, N=numero, D=data, L=lista.");
        return false;
    }
    l[QStringLiteral("NOME")] = nome;
    l[QStringLiteral("ROTULO")] = rotulo;
    l[QStringLiteral("TIPO_DADO")] = tipoDado;
    l[QStringLiteral("OBRIGATORIO")] = flag(l, "OBRIGATORIO", "N");
    l[QStringLiteral("ATIVO")] = flag(l, "ATIVO", "S");
    return unidade(m_dados, oMsg, [&] {
        // OBRIGATORIO and ATIVO are what MudarStatusPorEspelho reads when an order is concluded:
        // an active field marked "S" here blocks the conclusion until the order has a value for
        // it.
        gravar(m_dados, "OS_TIPO_CAMPO",
               {QStringLiteral("FK_OS_TIPO"), QStringLiteral("NOME"), QStringLiteral("ROTULO"), QStringLiteral("TIPO_DADO"),
                QStringLiteral("OBRIGATORIO"), QStringLiteral("ORDEM"), QStringLiteral("LISTA_VALORES"),
                QStringLiteral("ATIVO")},
               {inteiro(l, "FK_OS_TIPO"), nome.left(40), rotulo.left(60), tipoDado, l.value(QStringLiteral("OBRIGATORIO")),
                inteiroOuNulo(l, "ORDEM"), nuloSeVazio(txt(l, "LISTA_VALORES").left(400)), l.value(QStringLiteral("ATIVO"))},
               inteiro(l, "CODIGO"), novo);
        return true;
    });
}

bool TCadastroTipoOS::SalvarStatus(TLinhaOS& l, bool novo, QString& oMsg)
{
    const QString descricao = txt(l, "DESCRICAO");
    if (descricao.isEmpty()) {
        oMsg = QStringLiteral("Informe a descricao do status!");
        return false;
    }
    // The letter ties a status to one of the five situations the status machine knows. Several
    // statuses of a type may share a letter.
    const QString espelho = txt(l, "SITUACAO_ESPELHO").toUpper();
    if (!QStringList{QStringLiteral("O"), QStringLiteral("A"), QStringLiteral("F"), QStringLiteral("C"), QStringLiteral("I")}
             .contains(espelho)) {
        oMsg = QStringLiteral("Espelho invalido! Use O=orcamento, A=aberta, F=concluida, C=cancelada, I=faturada.");
        return false;
    }
    const int codigo = inteiro(l, "CODIGO");
    // A new status is never a system one, and the DE_SISTEMA of the caller's row is not consulted
    // at all.
    QString sistema = QStringLiteral("N");
    if (!novo) {
        // What the database holds decides: the row in the grid may have been typed over.
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT DE_SISTEMA, SITUACAO_ESPELHO FROM OS_STATUS WHERE CODIGO = ?"),
                                      {codigo});
        if (q.next() && q.value(0).toString().trimmed().toUpper() == QLatin1String("S")) {
            sistema = QStringLiteral("S");
            // The letter of a system status is fixed because the status machine finds its statuses
            // by letter; changing it could leave the type without a status for a situation.
            // Description, order and ATIVO can still be edited.
            if (q.value(1).toString().trimmed().toUpper() != espelho) {
                oMsg = QStringLiteral("Status de sistema: o espelho de situacao nao pode ser alterado!");
                return false;
            }
        }
    }
    l[QStringLiteral("DESCRICAO")] = descricao;
    l[QStringLiteral("SITUACAO_ESPELHO")] = espelho;
    // Overwrites whatever the row held, so the grid shows what is really stored.
    l[QStringLiteral("DE_SISTEMA")] = sistema;
    l[QStringLiteral("ATIVO")] = flag(l, "ATIVO", "S");
    return unidade(m_dados, oMsg, [&] {
        gravar(m_dados, "OS_STATUS",
               {QStringLiteral("FK_OS_TIPO"), QStringLiteral("DESCRICAO"), QStringLiteral("ORDEM"),
                QStringLiteral("SITUACAO_ESPELHO"), QStringLiteral("DE_SISTEMA"), QStringLiteral("ATIVO")},
               {inteiro(l, "FK_OS_TIPO"), descricao.left(40), inteiroOuNulo(l, "ORDEM"), espelho, sistema,
                l.value(QStringLiteral("ATIVO"))},
               codigo, novo);
        return true;
    });
}

bool TCadastroTipoOS::SalvarTransicao(TLinhaOS& l, bool novo, QString& oMsg)
{
    // Codes that are missing or unreadable arrive as 0 and are caught by the first check.
    const int de = inteiro(l, "FK_STATUS_DE");
    const int para = inteiro(l, "FK_STATUS_PARA");
    const int tipo = inteiro(l, "FK_OS_TIPO");
    if (de < 1 || para < 1) {
        oMsg = QStringLiteral("Informe os codigos dos status DE e PARA (aba Status)!");
        return false;
    }
    // A status leading to itself would never be used, as an order already in the target status is
    // not moved.
    if (de == para) {
        oMsg = QStringLiteral("Status DE e PARA devem ser diferentes!");
        return false;
    }
    // Used for each end in turn. The status machine only looks up statuses of the order's own
    // type, so a transition to a status of another type could never be found.
    const QString doTipo = QStringLiteral("SELECT COUNT(*) FROM OS_STATUS WHERE CODIGO = ? AND FK_OS_TIPO = ?");
    if (conta(m_dados, doTipo, {de, tipo}) == 0) {
        oMsg = QStringLiteral("Status DE nao pertence a este Tipo de OS!");
        return false;
    }
    if (conta(m_dados, doTipo, {para, tipo}) == 0) {
        oMsg = QStringLiteral("Status PARA nao pertence a este Tipo de OS!");
        return false;
    }
    // The letter is required here, even though the status machine reads a blank one as "N".
    const QString efeito = txt(l, "EFEITO_ESTOQUE").toUpper();
    if (!QStringList{QStringLiteral("N"), QStringLiteral("B"), QStringLiteral("E")}.contains(efeito)) {
        oMsg = QStringLiteral("Efeito de estoque invalido! Use N=nenhum, B=baixa, E=estorno.");
        return false;
    }
    l[QStringLiteral("EXIGE_SUPERVISOR")] = flag(l, "EXIGE_SUPERVISOR", "N");
    l[QStringLiteral("EFEITO_ESTOQUE")] = efeito;
    // The column name is not compared with OS_MASTER at this point. That happens when the
    // transition is used, where the name is put in upper case and one that is not a column asks
    // for nothing.
    const QString campo = txt(l, "CAMPO_OBRIGATORIO").left(40);
    l[QStringLiteral("CAMPO_OBRIGATORIO")] = campo;
    return unidade(m_dados, oMsg, [&] {
        // The efeito written here is what efeitoEstoque later acts on: "B" takes the order's items
        // out of stock and "E" returns them, provided the type has MOVIMENTA_ESTOQUE on.
        gravar(m_dados, "OS_STATUS_TRANSICAO",
               {QStringLiteral("FK_OS_TIPO"), QStringLiteral("FK_STATUS_DE"), QStringLiteral("FK_STATUS_PARA"),
                QStringLiteral("EXIGE_SUPERVISOR"), QStringLiteral("CAMPO_OBRIGATORIO"), QStringLiteral("EFEITO_ESTOQUE")},
               {tipo, de, para, l.value(QStringLiteral("EXIGE_SUPERVISOR")), nuloSeVazio(campo), efeito},
               inteiro(l, "CODIGO"), novo);
        return true;
    });
}

bool TCadastroTipoOS::SalvarTemplate(TLinhaOS& l, bool novo, QString& oMsg)
{
    const QString descricao = txt(l, "DESCRICAO");
    if (descricao.isEmpty()) {
        oMsg = QStringLiteral("Informe a descricao do checklist!");
        return false;
    }
    // The row keeps the full text, while at most 80 characters are stored.
    l[QStringLiteral("DESCRICAO")] = descricao;
    l[QStringLiteral("ATIVO")] = flag(l, "ATIVO", "S");
    return unidade(m_dados, oMsg, [&] {
        gravar(m_dados, "OS_CHECKLIST_TEMPLATE",
               {QStringLiteral("FK_OS_TIPO"), QStringLiteral("DESCRICAO"), QStringLiteral("ATIVO")},
               {inteiro(l, "FK_OS_TIPO"), descricao.left(80), l.value(QStringLiteral("ATIVO"))}, inteiro(l, "CODIGO"), novo);
        return true;
    });
}

bool TCadastroTipoOS::SalvarItem(TLinhaOS& l, bool novo, QString& oMsg)
{
    const QString descricao = txt(l, "DESCRICAO");
    if (descricao.isEmpty()) {
        oMsg = QStringLiteral("Informe a descricao do item do checklist!");
        return false;
    }
    l[QStringLiteral("DESCRICAO")] = descricao;
    l[QStringLiteral("ATIVO")] = flag(l, "ATIVO", "S");
    return unidade(m_dados, oMsg, [&] {
        // FK_TEMPLATE is taken from the row as it stands, so it must still hold the checklist that
        // NovoItem placed there.
        gravar(m_dados, "OS_CHECKLIST_TEMPLATE_ITEM",
               {QStringLiteral("FK_TEMPLATE"), QStringLiteral("DESCRICAO"), QStringLiteral("ORDEM"), QStringLiteral("ATIVO")},
               {inteiro(l, "FK_TEMPLATE"), descricao.left(120), inteiroOuNulo(l, "ORDEM"), l.value(QStringLiteral("ATIVO"))},
               inteiro(l, "CODIGO"), novo);
        return true;
    });
}

// --- Deletions -----------------------------------------------------------------------------------

bool TCadastroTipoOS::ExcluirTipo(int codigo, QString& oMsg)
{
    oMsg.clear();
    // Type 1 is what orders and companies without a type fall back to, so it has to exist.
    if (codigo == 1) {
        oMsg = QStringLiteral("O tipo GERAL é o padrão de fábrica do sistema e não pode ser excluído!");
        return false;
    }
    // Orders without a type are counted under type 1, in line with the fallback used when their
    // status changes.
    const int ordens = conta(m_dados, QStringLiteral("SELECT COUNT(*) FROM OS_MASTER WHERE COALESCE(FK_OS_TIPO, 1) = ?"), {codigo});
    if (ordens > 0) {
        oMsg = QStringLiteral("Este tipo tem %1 OS vinculada(s) e não pode ser excluído!\r\nDesmarque \"Tipo ativo\" para "
                              "aposentá-lo.")
                   .arg(ordens);
        return false;
    }
    // A company that never chose a default counts as using type 1, just as TipoPadrao answers for
    // it.
    if (conta(m_dados, QStringLiteral("SELECT COUNT(*) FROM EMPRESA WHERE COALESCE(FK_OS_TIPO_PADRAO, 1) = ?"), {codigo}) > 0) {
        oMsg = QStringLiteral("Este tipo é o PADRÃO de uma empresa! Defina outro padrão antes de excluir.");
        return false;
    }
    return unidade(m_dados, oMsg, [&] {
        // Rows go before the rows they refer to: transitions before statuses, field values before
        // fields, checklist items before checklists, and the type last.
        m_dados.Executa(QStringLiteral("DELETE FROM OS_STATUS_TRANSICAO WHERE FK_OS_TIPO = ?"), {codigo});
        m_dados.Executa(QStringLiteral("DELETE FROM OS_STATUS WHERE FK_OS_TIPO = ?"), {codigo});
        // The subselect finds the values through the type's fields, so it must run while those
        // fields still exist. After the next statement it would match nothing and leave the values
        // behind. The checklist items below depend on their checklists in the same way.
        m_dados.Executa(QStringLiteral("DELETE FROM OS_CAMPO_VALOR WHERE FK_TIPO_OS_CAMPO IN "
                                       "(SELECT CODIGO FROM OS_TIPO_CAMPO WHERE FK_OS_TIPO = ?)"),
                        {codigo});
        m_dados.Executa(QStringLiteral("DELETE FROM OS_TIPO_CAMPO WHERE FK_OS_TIPO = ?"), {codigo});
        m_dados.Executa(QStringLiteral("DELETE FROM OS_CHECKLIST_TEMPLATE_ITEM WHERE FK_TEMPLATE IN "
                                       "(SELECT CODIGO FROM OS_CHECKLIST_TEMPLATE WHERE FK_OS_TIPO = ?)"),
                        {codigo});
        m_dados.Executa(QStringLiteral("DELETE FROM OS_CHECKLIST_TEMPLATE WHERE FK_OS_TIPO = ?"), {codigo});
        m_dados.Executa(QStringLiteral("DELETE FROM OS_TIPO WHERE CODIGO = ?"), {codigo});
        return true;
    });
}

bool TCadastroTipoOS::ExcluirCampo(int codigo, QString& oMsg)
{
    oMsg.clear();
    // Rows are counted whatever they contain, so a field with only blank values stored in orders
    // is also kept.
    if (conta(m_dados, QStringLiteral("SELECT COUNT(*) FROM OS_CAMPO_VALOR WHERE FK_TIPO_OS_CAMPO = ?"), {codigo}) > 0) {
        oMsg = QStringLiteral("Este campo já tem valores gravados em OS e não pode ser excluído!\r\nDesmarque \"Ativo\" "
                              "para aposentá-lo.");
        return false;
    }
    return unidade(m_dados, oMsg, [&] {
        m_dados.Executa(QStringLiteral("DELETE FROM OS_TIPO_CAMPO WHERE CODIGO = ?"), {codigo});
        return true;
    });
}

bool TCadastroTipoOS::ExcluirStatus(int codigo, QString& oMsg)
{
    oMsg.clear();
    // The flag is read from the database, as in SalvarStatus. A code that does not exist gives a
    // blank text and passes; the deletion then simply matches nothing.
    if (m_dados.Valor(QStringLiteral("SELECT DE_SISTEMA FROM OS_STATUS WHERE CODIGO = ?"), {codigo}).toString().trimmed().toUpper() ==
        QLatin1String("S")) {
        oMsg = QStringLiteral("Status de sistema nao pode ser excluido!");
        return false;
    }
    // The status may stand at either end of a transition, which is why the same code is bound
    // twice.
    if (conta(m_dados, QStringLiteral("SELECT COUNT(*) FROM OS_STATUS_TRANSICAO WHERE FK_STATUS_DE = ? OR FK_STATUS_PARA = ?"),
              {codigo, codigo}) > 0) {
        oMsg = QStringLiteral("Este status é usado em transições (aba Transições) e não pode ser excluído!\r\nExclua as "
                              "transições dele antes, ou desmarque \"Ativo\".");
        return false;
    }
    // Looks at the status stored in the order, not at its letter, so orders that share the letter
    // through another status do not count.
    const int ordens = conta(m_dados, QStringLiteral("SELECT COUNT(*) FROM OS_MASTER WHERE FK_STATUS = ?"), {codigo});
    if (ordens > 0) {
        oMsg = QStringLiteral("Este status está em %1 OS e não pode ser excluído!\r\nDesmarque \"Ativo\" para aposentá-lo.")
                   .arg(ordens);
        return false;
    }
    return unidade(m_dados, oMsg, [&] {
        m_dados.Executa(QStringLiteral("DELETE FROM OS_STATUS WHERE CODIGO = ?"), {codigo});
        return true;
    });
}

bool TCadastroTipoOS::ExcluirTransicao(int codigo, QString& oMsg)
{
    // Needs no usage check, since an order stores its status and not the transition that led
    // there. From then on the status machine refuses that move for the type.
    return unidade(m_dados, oMsg, [&] {
        m_dados.Executa(QStringLiteral("DELETE FROM OS_STATUS_TRANSICAO WHERE CODIGO = ?"), {codigo});
        return true;
    });
}

bool TCadastroTipoOS::ExcluirTemplate(int codigo, QString& oMsg)
{
    oMsg.clear();
    // Answers point to the items, not to the checklist, so the search goes through the items. One
    // answered item is enough to keep the whole checklist.
    if (conta(m_dados, QStringLiteral("SELECT COUNT(*) FROM OS_CHECKLIST_RESP WHERE FK_TEMPLATE_ITEM IN "
                                      "(SELECT CODIGO FROM OS_CHECKLIST_TEMPLATE_ITEM WHERE FK_TEMPLATE = ?)"),
              {codigo}) > 0) {
        oMsg = QStringLiteral("Este checklist já foi respondido em OS e não pode ser excluído!\r\nDesmarque \"Ativo\" para "
                              "aposentá-lo.");
        return false;
    }
    return unidade(m_dados, oMsg, [&] {
        // The items go first, so that none is left without its checklist.
        m_dados.Executa(QStringLiteral("DELETE FROM OS_CHECKLIST_TEMPLATE_ITEM WHERE FK_TEMPLATE = ?"), {codigo});
        m_dados.Executa(QStringLiteral("DELETE FROM OS_CHECKLIST_TEMPLATE WHERE CODIGO = ?"), {codigo});
        return true;
    });
}

bool TCadastroTipoOS::ExcluirItem(int codigo, QString& oMsg)
{
    oMsg.clear();
    // Only answers to this one item matter here; others of the same checklist do not prevent its
    // removal.
    if (conta(m_dados, QStringLiteral("SELECT COUNT(*) FROM OS_CHECKLIST_RESP WHERE FK_TEMPLATE_ITEM = ?"), {codigo}) > 0) {
        oMsg = QStringLiteral("Este item já foi respondido em OS e não pode ser excluído!\r\nDesmarque \"Ativo\" para "
                              "aposentá-lo.");
        return false;
    }
    return unidade(m_dados, oMsg, [&] {
        m_dados.Executa(QStringLiteral("DELETE FROM OS_CHECKLIST_TEMPLATE_ITEM WHERE CODIGO = ?"), {codigo});
        return true;
    });
}

// --- Company default -----------------------------------------------------------------------------

int TCadastroTipoOS::TipoPadrao()
{
    // Reads the default of the company in use. NULL, a missing row or a value below 1 all give
    // type 1, so the caller always has a usable code.
    const QVariant v = m_dados.Valor(QStringLiteral("SELECT FK_OS_TIPO_PADRAO FROM EMPRESA WHERE CODIGO = ?"), {m_dados.idEmpresa});
    return v.isNull() || v.toInt() < 1 ? 1 : v.toInt();
}

bool TCadastroTipoOS::DefinirPadrao(int tipo, QString& oMsg)
{
    oMsg.clear();
    const QVariant ativo = m_dados.Valor(QStringLiteral("SELECT ATIVO FROM OS_TIPO WHERE CODIGO = ?"), {tipo});
    // An unknown type and a blank ATIVO are both refused: only an explicit "S" passes. With the
    // check in SalvarTipo, which stops a default type from being made inactive, this keeps the
    // default active from both sides.
    if (!ativo.isValid() || ativo.toString().trimmed().toUpper() != QLatin1String("S")) {
        oMsg = QStringLiteral("Tipo INATIVO não pode ser o padrão da empresa!");
        return false;
    }
    return unidade(m_dados, oMsg, [&] {
        // Changes only the company in use; other companies keep their own default.
        m_dados.Executa(QStringLiteral("UPDATE EMPRESA SET FK_OS_TIPO_PADRAO = ? WHERE CODIGO = ?"), {tipo, m_dados.idEmpresa});
        return true;
    });
}

QStringList TCadastroTipoOS::IndicadoresOperacao()
{
    // The first entry has nothing before the "=", which corresponds to the blank CIND_OP that
    // NovoTipo proposes and SalvarTipo stores as NULL. The entries of the NFS-e configuration
    // follow it.
    QStringList r{QStringLiteral("=") + TextoAutomatico()};
    r << TConfigNFSe::IndicadoresOperacao();
    return r;
}

QString TCadastroTipoOS::TextoAutomatico()
{
    // Kept in one place so the wording in the list and wherever else it is shown stays the same.
    return QStringLiteral("(automatico - resolve pelo NBS do servico)");
}
