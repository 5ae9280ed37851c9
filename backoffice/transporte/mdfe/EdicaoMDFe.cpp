/*
 * Holds one manifest in memory as a map from column name to value, with flags saying whether it
 * may be saved or sent, and moves it between the database and the tax authority. Novo or Abrir
 * fills the map, Definir changes it and Postar writes it as an INSERT or an UPDATE. Gravar posts
 * and then runs the checks that unlock Transmitir, while a later change to a column or a document
 * locks it again. Documents, route states, insurers and endorsements bypass the map: their methods
 * write straight to their own tables in their own transactions, keyed by the manifest's code. The
 * look-ups at the end feed the choice lists.
 */
#include "backoffice/transporte/mdfe/EdicaoMDFe.h"

#include "backoffice/transporte/dados/DmMDFe.h"
#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

namespace transporte {

namespace {

// Serves both as the key of the code in m_mestre and as the column name handed to the generator
// calls.
const QString kCol = QStringLiteral("CODIGO");

// Null, blank and space-padded values all come out trimmed, so a letter read from a padded column
// still compares equal to "A", and checar can treat null and blank alike with one isEmpty test.
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The columns the editor stores, in the order of the statements.
const QStringList& colunasMestre()
{
    // CODIGO is left out on purpose: Postar puts it in front for an INSERT and gravarMestre binds
    // it in the WHERE of an UPDATE. Abrir loads the whole row, but a full save writes back just
    // these columns, so a new editable column must be added here or its edits stay in memory.
    static const QStringList c{"FK_EMPRESA",
                               "NUMERO_MDFE",
                               "SERIE",
                               "DATA",
                               "DATA_EMISSAO",
                               "SITUACAO",
                               "CHAVE",
                               "PROTOCOLO",
                               "XML",
                               "FK_TRANSPORTADOR",
                               "FK_MOTORISTA",
                               "PLACA",
                               "TIPO_MDFE",
                               "TIPO",
                               "CARGA_PROPRIA",
                               "MODAL",
                               "UF_INICIO",
                               "UF_FIM",
                               "ID_ORIGEM",
                               "ID_DESTINO",
                               "UNIDADE_CARGA",
                               "QTD_CARGA",
                               "VALOR_CARGA",
                               "QTD_CTE",
                               "TIPO_CARGA",
                               "PRODUTO_PREDOMINANTE",
                               "COD_BARRA",
                               "NCM",
                               "CNPJ_RESPONSAVEL",
                               "INFCPL",
                               "INFADFISCO",
                               "CATEG_COMB_VEIC",
                               "COD_AG_PG",
                               "IND_CANAL_VERDE",
                               "IND_CARREGA_POSTERIOR",
                               "IND_ALTO_DESEMP",
                               "IND_PAG",
                               "DH_INI_VIAGEM",
                               "RESP_VP",
                               "RESP_SEGURO",
                               "ID_MUNICIPIO"};
    return c;
}

// Perguntar's result is compared with the position in the button list, where "Não" is 0 and "Sim"
// is 1. Any other result counts as a refusal, so swapping the buttons means changing both the 1
// compared here and the default 0.
bool sim(const QString& titulo, const QString& texto, TTipoDialogo tipo = TTipoDialogo::tdPergunta)
{
    // Negative on the left and default, affirmative on the right.
    return ServicoDialogo::Atual().Perguntar(tipo, titulo, texto, {QString::fromUtf8("Não"), QStringLiteral("Sim")}, {},
                                             {}, 0) == 1;
}

} // namespace

TEdicaoMDFe::TEdicaoMDFe(TDados& dados, TdmMDFe& modulo) : m_dados(dados), m_modulo(modulo) {}

// Matches capital letters after trimming. A letter outside the list is returned as it stands, so
// an unknown situation is still visible to the user.
QString TEdicaoMDFe::CaptionSituacao(const QString& letra)
{
    const QString l = letra.trimmed();
    if (l == QLatin1String("A")) return QStringLiteral("ABERTO");
    if (l == QLatin1String("T")) return QStringLiteral("TRANSMITIDO");
    if (l == QLatin1String("D")) return QStringLiteral("DUPLICIDADE");
    if (l == QLatin1String("C")) return QStringLiteral("CANCELADO");
    if (l == QLatin1String("E")) return QStringLiteral("ENCERRADO");
    return l;
}

// Stored value first, caption second. The value is text, matching the "1" that Novo puts in
// UNIDADE_CARGA.
std::vector<std::pair<QString, QString>> TEdicaoMDFe::Unidades()
{
    return {{QStringLiteral("1"), QStringLiteral("01 KG")}, {QStringLiteral("2"), QStringLiteral("02 TON")}};
}

QStringList TEdicaoMDFe::TiposCarga()
{
    return {QString::fromUtf8("Granel sólido"),
            QString::fromUtf8("Granel líquido"),
            QStringLiteral("Frigorificada"),
            QStringLiteral("Conteinerizada"),
            QStringLiteral("Carga Geral"),
            QStringLiteral("Neogranel"),
            QString::fromUtf8("Perigosa (granel sólido)"),
            QString::fromUtf8("Perigosa (granel líquido)"),
            QStringLiteral("Perigosa (carga frigorificada)"),
            QStringLiteral("Perigosa (conteinerizada)"),
            QStringLiteral("Perigosa (carga geral)")};
}

// Gives 13 entries: "Nenhuma" at position 0, nine common vehicles, then three special ones. The
// loop places e axles at position e - 1, so 5 axles sits at 4 and 10 axles at 9; inserting an
// entry in the middle shifts the positions after it.
QStringList TEdicaoMDFe::CategoriasCombustivel()
{
    QStringList l{QStringLiteral("Nenhuma")};
    for (int e = 2; e <= 10; ++e) l << QStringLiteral("Veic. Comum %1 eixos").arg(e);
    l << QStringLiteral("Comum 5 eixos Aux.") << QStringLiteral("Comum 6 eixos Aux.")
      << QStringLiteral("Veiculo TAG bras");
    return l;
}

QStringList TEdicaoMDFe::Estados()
{
    return {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
            "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
}

// --- The manifest -----------------------------------------------------------------------------------

void TEdicaoMDFe::Novo()
{
    // Nothing is written to the database here. The code stays 0 until Postar inserts the row, and
    // methods that need a stored manifest, such as AdicionarPercurso, test for that.
    m_mestre.clear();
    const int empresa = m_dados.Empresa(kCol).toInt();
    const QVariant serie =
        m_dados.Valor(QStringLiteral("SELECT FIRST 1 MDFE_SERIE FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {empresa});
    // A series that is null, blank or not a number leaves SERIE null instead of turning into 0.
    // ProximoNumero then counts among the manifests that have no series.
    bool ok = false;
    const int s = texto(serie).toInt(&ok);
    m_mestre = {{kCol, 0},
                {QStringLiteral("FK_EMPRESA"), empresa},
                {QStringLiteral("SITUACAO"), QStringLiteral("A")},
                {QStringLiteral("DATA"), QDate::currentDate()},
                {QStringLiteral("VALOR_CARGA"), Currency().toVariant()},
                {QStringLiteral("ID_MUNICIPIO"), QStringLiteral("0")},
                {QStringLiteral("QTD_CTE"), 1},
                {QStringLiteral("TIPO_CARGA"), 4},
                {QStringLiteral("SERIE"), ok ? QVariant(s) : QVariant()},
                {QStringLiteral("RESP_SEGURO"), 1},
                {QStringLiteral("UNIDADE_CARGA"), QStringLiteral("1")},
                {QStringLiteral("TIPO_MDFE"), QStringLiteral("NFE")},
                {QStringLiteral("TIPO"), QStringLiteral("NENHUM")},
                {QStringLiteral("MODAL"), 1},
                {QStringLiteral("IND_CANAL_VERDE"), QStringLiteral("N")},
                {QStringLiteral("IND_CARREGA_POSTERIOR"), QStringLiteral("N")},
                {QStringLiteral("IND_ALTO_DESEMP"), QStringLiteral("N")},
                {QStringLiteral("IND_PAG"), 0},
                {QStringLiteral("DH_INI_VIAGEM"), QDateTime::currentDateTime()},
                {QStringLiteral("RESP_VP"), 0}};
    // Must follow the assignment above, because ProximoNumero reads SERIE and FK_EMPRESA from the
    // map. The number is a proposal: Postar works it out again at the moment of inserting.
    m_mestre.insert(QStringLiteral("NUMERO_MDFE"), ProximoNumero());
    m_inserindo = true;
    m_editado = true;
    m_gravar = true;
    m_transmitir = false;
}

// The map is cleared after the row has been found, so an unknown code returns false and leaves the
// manifest already being edited untouched.
bool TEdicaoMDFe::Abrir(int codigo)
{
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT * FROM MDFE_MASTER WHERE CODIGO = ?"), {codigo});
    if (!q.next()) return false;
    m_mestre.clear();
    const QSqlRecord r = q.record();
    // Names are put in upper case because every look-up in the map uses upper-case keys.
    for (int i = 0; i < r.count(); ++i) m_mestre.insert(r.fieldName(i).toUpper(), q.value(i));
    m_inserindo = false;
    m_editado = false;
    m_gravar = Situacao() == QLatin1String("A");
    m_transmitir = false; // F2 enables it again when its checks pass
    return true;
}

// Drops the values held in memory in favour of the stored row. Abrir resets both permission flags,
// so they are kept aside and put back; Transmitir relies on this, setting m_transmitir to true
// before it calls here.
void TEdicaoMDFe::recarregarMestre()
{
    const bool gravar = m_gravar, transmitir = m_transmitir;
    Abrir(Codigo());
    m_gravar = gravar;
    m_transmitir = transmitir;
}

QString TEdicaoMDFe::Situacao() const
{
    return texto(m_mestre.value(QStringLiteral("SITUACAO")));
}

// Setting the same value again changes nothing, so a page that rewrites its fields does not lock
// the transmission. The contains test matters for a column still absent from the map: its value
// reads as null, and without the test a null given for it would not be recorded. A real change
// turns transmission off until Gravar has passed its checks again.
void TEdicaoMDFe::Definir(const QString& coluna, const QVariant& valor)
{
    if (m_mestre.value(coluna) == valor && m_mestre.contains(coluna)) return;
    m_mestre.insert(coluna, valor);
    m_editado = true;
    m_gravar = true;
    m_transmitir = false;
}

// Takes the highest number of the same company and series plus one: with 41 stored the result is
// 42. When there is none, a positive number already in the map is kept, so a company can start its
// series at 500; otherwise the result is 1. IS NOT DISTINCT FROM lets a null series match rows
// whose series is null, which "=" would not do.
int TEdicaoMDFe::ProximoNumero()
{
    const QVariant maior = m_dados.Valor(
        QStringLiteral(
            "SELECT MAX(NUMERO_MDFE) FROM MDFE_MASTER WHERE SERIE IS NOT DISTINCT FROM ? AND FK_EMPRESA = ?"),
        {m_mestre.value(QStringLiteral("SERIE")), m_mestre.value(QStringLiteral("FK_EMPRESA"))});
    const int n = maior.isNull() ? 0 : maior.toInt();
    if (n != 0) return n + 1;
    bool ok = false;
    const int digitado = texto(m_mestre.value(QStringLiteral("NUMERO_MDFE"))).toInt(&ok);
    return ok && digitado > 0 ? digitado : 1;
}

int TEdicaoMDFe::contar(const QString& sql, const QVariantList& p)
{
    return m_dados.Valor(sql, p).toInt();
}

// The column names go into the SQL text while the values are bound, so the names must come from
// fixed lists in the code and not from input. A column missing from the map is written as null.
// The code is appended last because its placeholder is the last one in the statement.
void TEdicaoMDFe::gravarMestre(const QStringList& colunas)
{
    QStringList sets;
    QVariantList p;
    for (const QString& c : colunas) {
        sets << c + QStringLiteral(" = ?");
        p << m_mestre.value(c);
    }
    p << Codigo();
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("UPDATE MDFE_MASTER SET %1 WHERE CODIGO = ?").arg(sets.join(QStringLiteral(", "))),
                    p);
    t.Confirma();
}

// Returns true without touching the database when nothing is pending, so callers can invoke it
// freely before work that needs the row stored. Database errors leave as exceptions; false means
// the user was already told why the number was refused.
bool TEdicaoMDFe::Postar()
{
    if (!m_editado && !m_inserindo) return true;
    if (!m_inserindo) {
        gravarMestre(colunasMestre());
        m_editado = false;
        return true;
    }
    // A number typed that the company already has is refused; otherwise the next free one.
    bool numero = false;
    (void)texto(m_mestre.value(QStringLiteral("NUMERO_MDFE"))).toInt(&numero);
    if (numero &&
        contar(QStringLiteral("SELECT COUNT(*) FROM MDFE_MASTER WHERE FK_EMPRESA = ? AND NUMERO_MDFE = ?"),
               {m_mestre.value(QStringLiteral("FK_EMPRESA")), m_mestre.value(QStringLiteral("NUMERO_MDFE"))}) > 0) {
        TDialogo::Mensagem(QString::fromUtf8("Já existe MDFe com esta numeração!"));
        return false;
    }
    // Number and code are taken afresh on every pass, since either may be the duplicated one.
    // There are at most ten attempts, 0 to 9: a duplicate key on the tenth, or a different error
    // on any of them, goes to the caller. The transaction object lives inside the try block, so it
    // is destroyed before the next attempt opens its own.
    for (int tentativa = 0;; ++tentativa) {
        m_mestre.insert(QStringLiteral("NUMERO_MDFE"), ProximoNumero());
        m_mestre.insert(kCol, m_dados.Numerador(QStringLiteral("MDFE_MASTER"), kCol, QStringLiteral("N"), {}, {}));
        QStringList cols{kCol};
        QVariantList p{m_mestre.value(kCol)};
        for (const QString& c : colunasMestre()) {
            cols << c;
            p << m_mestre.value(c);
        }
        try {
            TransacaoDados t(m_dados.Conexao());
            m_dados.Executa(QStringLiteral("INSERT INTO MDFE_MASTER (%1) VALUES (%2)")
                                .arg(cols.join(QStringLiteral(", ")),
                                     QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                            p);
            t.Confirma();
            break;
        } catch (const ErroBanco& e) {
            // Another terminal took the number (or the code) meanwhile: the next one.
            if (e.tipo() != TipoErroBanco::ChaveDuplicada || tentativa >= 9) throw;
        }
    }
    // Cleared after the commit. An exception above leaves the manifest marked as new, and the next
    // Postar tries the INSERT again.
    m_inserindo = false;
    m_editado = false;
    return true;
}

// The caller's array needs six texts in a fixed order: index 0 for missing documents, then one for
// each entry of colunas, shifted by one. A blank UF_INICIO is i = 2 and shows mensagens[3]. The
// first failure shows its message and stops, so the user sees one problem at a time.
bool TEdicaoMDFe::checar(const char* const* mensagens)
{
    const QString colunas[] = {QStringLiteral("PLACA"), QStringLiteral("UNIDADE_CARGA"), QStringLiteral("UF_INICIO"),
                               QStringLiteral("UF_FIM"), QStringLiteral("PRODUTO_PREDOMINANTE")};
    if (contar(QStringLiteral("SELECT COUNT(*) FROM MDFE_DETALHE WHERE FK_MDFE_MASTER = ?"), {Codigo()}) == 0) {
        TDialogo::Mensagem(QString::fromUtf8(mensagens[0]));
        return false;
    }
    for (int i = 0; i < 5; ++i)
        if (texto(m_mestre.value(colunas[i])).isEmpty()) {
            TDialogo::Mensagem(QString::fromUtf8(mensagens[i + 1]));
            return false;
        }
    return true;
}

bool TEdicaoMDFe::Gravar()
{
    if (Situacao() != QLatin1String("A")) return false;
    // Posting comes before the checks, so an incomplete manifest is stored all the same. When a
    // check then fails the row remains saved, the save stays enabled and the transmission is not
    // unlocked.
    if (!Postar()) return false;
    static const char* const msgs[] = {"Informe os itens da NF-e",   "Informe a Placa",
                                       "Informe a Unidade de Carga", "Informe a UF de Origem!",
                                       "Informe a UF de Destino!",   "Informe o Produto Predominante"};
    if (!checar(msgs)) return false;
    m_gravar = false;
    TDialogo::Mensagem(QStringLiteral("MDFe gravado com sucesso!"));
    m_transmitir = true;
    return true;
}

// Works in the reverse order of Gravar: the checks come first, so a manifest with a blank field is
// not written. Database errors become a message here, whereas Gravar lets them through to its
// caller.
bool TEdicaoMDFe::PodeAbrirComplementos()
{
    if (m_mestre.isEmpty()) {
        TDialogo::Mensagem(QStringLiteral("Grave o MDFe antes de cadastrar complementos."));
        return false;
    }
    static const char* const msgs[] = {"Informe os itens da NF-e/CT-e antes de abrir os complementos.",
                                       "Informe a Placa Principal antes de abrir os complementos.",
                                       "Informe a Unidade de Carga antes de abrir os complementos.",
                                       "Informe a UF de Origem antes de abrir os complementos.",
                                       "Informe a UF de Destino antes de abrir os complementos.",
                                       "Informe o Produto Predominante antes de abrir os complementos."};
    // A manifest not yet stored has no documents.
    if (!checar(msgs)) return false;
    try {
        if (!Postar()) return false;
    } catch (const std::exception& e) {
        TDialogo::Mensagem(
            QStringLiteral("Nao foi possivel gravar o MDFe antes de abrir os complementos.\r\nDetalhe: ") +
            QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// The flags count only while the situation is "A". Definir and GravarDocumento can therefore raise
// m_gravar without looking at the situation, because a manifest already sent still shows saving
// and transmission as disabled.
TEstadoEdicaoMDFe TEdicaoMDFe::Estado() const
{
    TEstadoEdicaoMDFe e;
    const QString s = Situacao();
    const bool aberto = s == QLatin1String("A");
    e.gravar = aberto && m_gravar;
    e.transmitir = aberto && m_transmitir;
    e.imprimir = s == QLatin1String("T");
    e.importar = aberto;
    e.gradeEditavel = aberto;
    return e;
}

// Runs in stages: two questions the user may override, a query for a manifest that already has a
// key, then post, sign, store, send and store again. The flag goes down at the start, and each
// exit that leaves the manifest unsent raises it again so the user can retry without another
// Gravar. True is also returned when the manifest turns out to be authorised already.
bool TEdicaoMDFe::Transmitir()
{
    if (!Estado().transmitir) return false; // the save checks come first
    m_transmitir = false;
    const QString placa = texto(Campo(QStringLiteral("PLACA")));
    if (contar(QStringLiteral("SELECT COUNT(*) FROM MDFE_MASTER WHERE FK_EMPRESA = ? AND PLACA = ? AND SITUACAO = 'T' "
                              "AND CODIGO <> ?"),
               {Campo(QStringLiteral("FK_EMPRESA")), placa, Codigo()}) > 0 &&
        !sim(QString::fromUtf8("Confirmação"),
             QStringLiteral("Existe MDFe Transmitido em aberto (nao encerrado) para a placa ") + placa +
                 QStringLiteral(".\r\nA SEFAZ rejeita um novo MDFe para a mesma placa enquanto outro nao for "
                                "encerrado.\r\nContinuar mesmo assim?"),
             TTipoDialogo::tdAviso)) {
        m_transmitir = true;
        return false;
    }
    const QString tipo = texto(Campo(QStringLiteral("TIPO"))).toUpper();
    // These three carrier types lead to a question when no payment is registered. The "NENHUM"
    // that Novo sets matches none of them and goes straight on.
    if ((tipo == QLatin1String("TAC") || tipo == QLatin1String("ETC") || tipo == QLatin1String("CTC")) &&
        contar(QStringLiteral("SELECT COUNT(*) FROM MDFE_PAGTO WHERE FK_MDFE_MASTER = ?"), {Codigo()}) == 0 &&
        !sim(QString::fromUtf8("Confirmação"),
             QStringLiteral("MDFe com tipo de transportador ") + tipo +
                 QStringLiteral(" exige dados de Pagamento da Operacao (CIOT).\r\nUse F9 - Complementos para cadastrar "
                                "antes de transmitir.\r\n\r\nContinuar mesmo assim?"),
             TTipoDialogo::tdAviso)) {
        m_transmitir = true;
        return false;
    }

    // Found authorised already: the row becomes "D". An answer of the authority other than
    // authorised means it does not hold the manifest, and it is sent; a failure to ask stops here.
    const QString chave = texto(Campo(QStringLiteral("CHAVE")));
    // Both the full 44-digit key and the XML are needed, because the query loads the stored
    // document before asking about its key. A manifest that was never signed has neither and skips
    // this block.
    if (chave.size() == 44 && !texto(Campo(QStringLiteral("XML"))).isEmpty()) {
        int cStat = 0;
        try {
            m_modulo.Executar([&](TFiscMDFe& f) {
                f.Limpar();
                f.Adicionar().LerXML(Campo(QStringLiteral("XML")).toString());
                cStat = f.Consultar(chave).cStat;
            });
        } catch (const EFiscMDFeException& e) {
            // A status of zero means there was no answer from the authority to judge by. With
            // another status the handler falls through; cStat is still 0, as its assignment did
            // not complete, so the test for 100 fails and the sending goes ahead.
            if (e.cStat == 0) {
                TDialogo::Erro(QStringLiteral("MDFe"), QStringLiteral("ERRO:") + e.Message());
                m_transmitir = true;
                return false;
            }
        } catch (const std::exception& e) {
            TDialogo::Erro(QStringLiteral("MDFe"), QStringLiteral("ERRO:") + QString::fromUtf8(e.what()));
            m_transmitir = true;
            return false;
        }
        if (cStat == 100) {
            TDialogo::Mensagem(QString::fromUtf8("MDFe já transmitido!"));
            m_mestre.insert(QStringLiteral("SITUACAO"), QStringLiteral("D"));
            gravarMestre({QStringLiteral("SITUACAO")});
            return true;
        }
    }

    try {
        // Edits still in memory must reach the row first, since PreencherMDFe is given the code
        // and not the map. After a Gravar with no later change this returns at once.
        if (!Postar()) {
            m_transmitir = true;
            return false;
        }
        m_modulo.ConfiguraMDFe();
        m_modulo.FiscMDFe.Limpar();
        // The reference is used again after the sending to read the protocol and the processed
        // XML, so the component's list must not be cleared in between.
        TManifestoMDFe& m = m_modulo.PreencherMDFe(Codigo());
        m.Assinar();
        m_mestre.insert(QStringLiteral("PROTOCOLO"), m.MDFe().protMDFe.nProt);
        // The Id is the key with the four letters "MDFe" in front; mid(4) leaves the 44 digits
        // that the query above tests for.
        m_mestre.insert(QStringLiteral("CHAVE"), m.MDFe().Id.mid(4));
        m_mestre.insert(QStringLiteral("XML"), m.XMLAssinado());
        // Key and signed XML are committed before the sending. If the connection drops after the
        // authority has accepted the manifest, the next Transmitir finds both, asks about the key
        // and marks the row "D" instead of sending it twice.
        gravarMestre({QStringLiteral("PROTOCOLO"), QStringLiteral("CHAVE"), QStringLiteral("XML")});
        m_modulo.Executar([](TFiscMDFe& f) { (void)f.Enviar(); });
        m_mestre.insert(QStringLiteral("PROTOCOLO"), m.MDFe().protMDFe.nProt);
        m_mestre.insert(QStringLiteral("CHAVE"), m.MDFe().Id.mid(4));
        // The processed XML carries the authority's protocol and is preferred; the signed one is
        // kept when there is no processed text, so the column does not lose the document.
        m_mestre.insert(QStringLiteral("XML"), m.XMLProcessado().isEmpty() ? m.XMLAssinado() : m.XMLProcessado());
        m_mestre.insert(QStringLiteral("DATA_EMISSAO"), QDate::currentDate());
        m_mestre.insert(QStringLiteral("SITUACAO"), QStringLiteral("T"));
        gravarMestre({QStringLiteral("PROTOCOLO"), QStringLiteral("CHAVE"), QStringLiteral("XML"),
                      QStringLiteral("DATA_EMISSAO"), QStringLiteral("SITUACAO")});
    } catch (const EFiscMDFeException& e) {
        // Every refusal shows the authority's status and reason; the manifest stays editable.
        m_transmitir = true;
        QString msg = QStringLiteral("ERRO:") + e.Message();
        if (e.cStat)
            msg += QStringLiteral("\r\nMotivo:") + QString::number(e.cStat) + QStringLiteral(" - ") + e.xMotivo;
        TDialogo::Erro(QStringLiteral("MDFe"), msg);
        // The map may already hold a key, a protocol or situation "T" that did not reach the
        // table. Reading the row again brings memory back in line with what was committed.
        recarregarMestre();
        return false;
    } catch (const std::exception& e) {
        m_transmitir = true;
        TDialogo::Erro(QStringLiteral("MDFe"), QStringLiteral("ERRO:") + QString::fromUtf8(e.what()));
        recarregarMestre();
        return false;
    }
    m_gravar = false;
    TDialogo::Mensagem(QStringLiteral(" MDFe transmitido com sucesso!"));
    return true;
}

// --- Documents, route and insurers ----------------------------------------------------------------

std::vector<TDocumentoMDFe> TEdicaoMDFe::Documentos()
{
    std::vector<TDocumentoMDFe> r;
    // The LEFT JOIN keeps documents without a recipient, which come back with code 0 and an empty
    // name. The column order must follow the field order of TDocumentoMDFe, because the rows are
    // built by position.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT D.CODIGO, D.NUMERO, D.CHAVE, D.FK_DESTINATARIO, T.NOME, D.VALOR, D.PESO "
                       "FROM MDFE_DETALHE D LEFT JOIN CTE_DESTINATARIO T ON T.CODIGO = D.FK_DESTINATARIO "
                       "WHERE D.FK_MDFE_MASTER = ? ORDER BY D.CODIGO"),
        {Codigo()});
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toInt(), texto(q.value(2)), q.value(3).toInt(), texto(q.value(4)),
                     Currency::fromVariant(q.value(5)), Currency::fromVariant(q.value(6))});
    return r;
}

// The manifest has to be in the table first, since its code goes into FK_MDFE_MASTER; if Postar
// refuses, the document is not saved and a new one keeps code 0. After an insert the caller's
// struct holds the new code, so saving it again becomes an UPDATE. A recipient of 0 is stored as
// null.
void TEdicaoMDFe::GravarDocumento(TDocumentoMDFe& d)
{
    if (m_editado || m_inserindo)
        if (!Postar()) return;
    TransacaoDados t(m_dados.Conexao());
    if (d.codigo == 0) {
        d.codigo = m_dados.Numerador(QStringLiteral("MDFE_DETALHE"), kCol, QStringLiteral("N"), {}, {});
        m_dados.Executa(
            QStringLiteral("INSERT INTO MDFE_DETALHE (CODIGO, FK_MDFE_MASTER, CHAVE, NUMERO, FK_DESTINATARIO, "
                           "VALOR, PESO, FK_EMPRESA, FK_USUARIO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {d.codigo, Codigo(), d.chave, d.numero, d.destinatario ? QVariant(d.destinatario) : QVariant(),
             d.valor.toVariant(), d.peso.toVariant(), Campo(QStringLiteral("FK_EMPRESA")), m_dados.idUsuario});
    } else {
        m_dados.Executa(QStringLiteral("UPDATE MDFE_DETALHE SET CHAVE = ?, NUMERO = ?, FK_DESTINATARIO = ?, VALOR = ?, "
                                       "PESO = ? WHERE CODIGO = ?"),
                        {d.chave, d.numero, d.destinatario ? QVariant(d.destinatario) : QVariant(), d.valor.toVariant(),
                         d.peso.toVariant(), d.codigo});
    }
    t.Confirma();
    // The set of documents is part of what Gravar checks, so changing it asks for a new save
    // before transmission, even though this row is already committed.
    m_gravar = true;
    m_transmitir = false;
}

// Refused unless the manifest is open. The manifest's code in the WHERE keeps a code from another
// manifest from being deleted; in that case no row goes and the result is still true.
bool TEdicaoMDFe::ExcluirDocumento(int codigo)
{
    if (!Estado().gradeEditavel) return false;
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("DELETE FROM MDFE_DETALHE WHERE CODIGO = ? AND FK_MDFE_MASTER = ?"),
                    {codigo, Codigo()});
    t.Confirma();
    m_gravar = true;
    m_transmitir = false;
    return true;
}

std::vector<std::pair<int, QString>> TEdicaoMDFe::Percurso()
{
    std::vector<std::pair<int, QString>> r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, UF FROM MDFE_PERCURSO WHERE FK_MDFE_MASTER = ? ORDER BY CODIGO"), {Codigo()});
    while (q.next()) r.emplace_back(q.value(0).toInt(), texto(q.value(1)));
    return r;
}

// The state is stored trimmed and in upper case, so " sp" becomes "SP". False without a message
// means a blank state or a manifest that has no code yet. Percurso lists by CODIGO, so the route
// follows the order of the generated codes.
bool TEdicaoMDFe::AdicionarPercurso(const QString& uf)
{
    const QString u = uf.trimmed().toUpper();
    if (u.isEmpty() || Codigo() <= 0) return false;
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(
        QStringLiteral("INSERT INTO MDFE_PERCURSO (CODIGO, FK_MDFE_MASTER, UF) VALUES (?, ?, ?)"),
        {m_dados.Numerador(QStringLiteral("MDFE_PERCURSO"), kCol, QStringLiteral("N"), {}, {}), Codigo(), u});
    t.Confirma();
    return true;
}

void TEdicaoMDFe::ExcluirPercurso(int codigo)
{
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("DELETE FROM MDFE_PERCURSO WHERE CODIGO = ? AND FK_MDFE_MASTER = ?"),
                    {codigo, Codigo()});
    t.Confirma();
}

std::vector<TSeguradoraMDFe> TEdicaoMDFe::Seguradoras()
{
    std::vector<TSeguradoraMDFe> r;
    // This table links to the manifest through FK_MDFE, not FK_MDFE_MASTER as the documents and
    // the route do.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral(
            "SELECT CODIGO, RESPONSAVEL, NOME, CNPJ, APOLICE, AVERBACAO, VALOR_SEGURADO FROM MDFE_SEGURADORA "
            "WHERE FK_MDFE = ? ORDER BY CODIGO"),
        {Codigo()});
    while (q.next())
        r.push_back({q.value(0).toInt(), texto(q.value(1)), texto(q.value(2)), texto(q.value(3)), texto(q.value(4)),
                     texto(q.value(5)), Currency::fromVariant(q.value(6))});
    return r;
}

void TEdicaoMDFe::GravarSeguradora(TSeguradoraMDFe& s)
{
    TransacaoDados t(m_dados.Conexao());
    if (s.codigo == 0) {
        s.codigo = m_dados.Numerador(QStringLiteral("MDFE_SEGURADORA"), kCol, QStringLiteral("N"), {}, {});
        // Applies to new rows: an insured value of zero takes the cargo value, so with a cargo of
        // 150000 the insurer is stored with 150000, and the caller's struct shows it too. On an
        // update a zero is kept as zero.
        if (s.valorSegurado.isZero()) s.valorSegurado = Currency::fromVariant(Campo(QStringLiteral("VALOR_CARGA")));
        m_dados.Executa(
            QStringLiteral("INSERT INTO MDFE_SEGURADORA (CODIGO, FK_MDFE, RESPONSAVEL, NOME, CNPJ, APOLICE, "
                           "AVERBACAO, VALOR_SEGURADO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {s.codigo, Codigo(), s.responsavel, s.nome, s.cnpj, s.apolice, s.averbacao, s.valorSegurado.toVariant()});
    } else {
        m_dados.Executa(QStringLiteral("UPDATE MDFE_SEGURADORA SET RESPONSAVEL = ?, NOME = ?, CNPJ = ?, APOLICE = ?, "
                                       "AVERBACAO = ?, VALOR_SEGURADO = ? WHERE CODIGO = ?"),
                        {s.responsavel, s.nome, s.cnpj, s.apolice, s.averbacao, s.valorSegurado.toVariant(), s.codigo});
    }
    t.Confirma();
}

void TEdicaoMDFe::ExcluirSeguradora(int codigo)
{
    TransacaoDados t(m_dados.Conexao());
    // The endorsements go before the insurer they point to, and both deletes share one commit, so
    // a failure between them does not leave an insurer stripped of its endorsements.
    m_dados.Executa(QStringLiteral("DELETE FROM MDFE_AVERBACAO WHERE FK_MDFE_SEGURADORA = ?"), {codigo});
    m_dados.Executa(QStringLiteral("DELETE FROM MDFE_SEGURADORA WHERE CODIGO = ? AND FK_MDFE = ?"), {codigo, Codigo()});
    t.Confirma();
}

std::vector<std::pair<int, QString>> TEdicaoMDFe::Averbacoes(int seguradora)
{
    std::vector<std::pair<int, QString>> r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, AVERBACAO FROM MDFE_AVERBACAO WHERE FK_MDFE_SEGURADORA = ? ORDER BY CODIGO"),
        {seguradora});
    while (q.next()) r.emplace_back(q.value(0).toInt(), texto(q.value(1)));
    return r;
}

// A blank number or an insurer without a code, as one not saved yet has, is ignored silently. The
// insurer must go through GravarSeguradora first to receive its code.
void TEdicaoMDFe::AdicionarAverbacao(int seguradora, const QString& numero)
{
    if (seguradora <= 0 || numero.trimmed().isEmpty()) return;
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(
        QStringLiteral("INSERT INTO MDFE_AVERBACAO (CODIGO, FK_MDFE_SEGURADORA, AVERBACAO) VALUES (?, ?, ?)"),
        {m_dados.Numerador(QStringLiteral("MDFE_AVERBACAO"), kCol, QStringLiteral("N"), {}, {}), seguradora,
         numero.trimmed()});
    t.Confirma();
}

void TEdicaoMDFe::ExcluirAverbacao(int codigo)
{
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("DELETE FROM MDFE_AVERBACAO WHERE CODIGO = ?"), {codigo});
    t.Confirma();
}

// --- Look-ups -----------------------------------------------------------------------------------------

std::vector<std::pair<int, QString>> TEdicaoMDFe::Transportadoras()
{
    std::vector<std::pair<int, QString>> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, NOME FROM TRANSPORTADORA ORDER BY NOME"));
    while (q.next()) r.emplace_back(q.value(0).toInt(), texto(q.value(1)));
    return r;
}

// Lists the drivers of the carrier currently in the map, so it has to be called again when
// FK_TRANSPORTADOR changes. With no carrier chosen the comparison with null matches nothing and
// the list is empty.
std::vector<std::pair<int, QString>> TEdicaoMDFe::Motoristas()
{
    std::vector<std::pair<int, QString>> r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, NOME FROM TRANSPORTADORA_MOTORISTA WHERE FK_TRANSPORTADORA = ? ORDER BY NOME"),
        {Campo(QStringLiteral("FK_TRANSPORTADOR"))});
    while (q.next()) r.emplace_back(q.value(0).toInt(), texto(q.value(1)));
    return r;
}

QStringList TEdicaoMDFe::Placas()
{
    QStringList r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT PLACA FROM VEICULOS_CAVALO ORDER BY PLACA"));
    while (q.next()) r << texto(q.value(0));
    return r;
}

// The state is added to the caption, as in "Bom Jesus - PI", because towns in different states can
// share a name.
std::vector<std::pair<int, QString>> TEdicaoMDFe::Cidades()
{
    std::vector<std::pair<int, QString>> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO, UF FROM CIDADE ORDER BY DESCRICAO"));
    while (q.next()) r.emplace_back(q.value(0).toInt(), texto(q.value(1)) + QStringLiteral(" - ") + texto(q.value(2)));
    return r;
}

std::vector<std::pair<int, QString>> TEdicaoMDFe::Empresas()
{
    std::vector<std::pair<int, QString>> r;
    // COALESCE falls back to RAZAO when FANTASIA is null; a FANTASIA stored as an empty string is
    // not null and gives an empty caption.
    QSqlQuery q =
        m_dados.Executa(QStringLiteral("SELECT CODIGO, COALESCE(FANTASIA, RAZAO) FROM EMPRESA ORDER BY CODIGO"));
    while (q.next()) r.emplace_back(q.value(0).toInt(), texto(q.value(1)));
    return r;
}

QString TEdicaoMDFe::FantasiaEmitente() const
{
    return texto(m_dados.Empresa(QStringLiteral("FANTASIA")));
}

} // namespace transporte
