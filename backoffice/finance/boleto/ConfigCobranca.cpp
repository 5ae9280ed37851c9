/*
 * Loads, defaults, checks and saves the billing settings of the current company, through a record
 * editor and a registration object that work on the same row. Abrir puts the row in edit or insert
 * state, EscolherBanco and DefinirSegredo change it, and Gravar runs PrepararGravacao before it
 * confirms. The list methods pair the text shown with the value stored. Secrets go one way: typed
 * text is enciphered into the editor, and SegredoNaTela gives back a mask or nothing.
 */
#include "backoffice/finance/boleto/ConfigCobranca.h"

#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "common/dados/ExcecoesDados.h"
#include "payments/boleto/BancosBoleto.h"

#include <QDir>
#include <QSqlQuery>

using boleto::TRegistroBancos;

namespace {

// Matched by exact, case-sensitive name. A bank missing here gets the CNAB hint from Dica and is
// turned down by Validar when FORMA_REGISTRO is "A".
const QStringList kComAPI{
    QStringLiteral("cobSantander"),     QStringLiteral("cobCaixaEconomica"),   QStringLiteral("cobBradesco"),
    QStringLiteral("cobItau"),          QStringLiteral("cobSicred"),           QStringLiteral("cobBancoob"),
    QStringLiteral("cobBanrisul"),      QStringLiteral("cobBancoSafra"),       QStringLiteral("cobCrediSIS"),
    QStringLiteral("cobBancoDoBrasilAPI"), QStringLiteral("cobBancoDoBrasilWS"), QStringLiteral("cobBancoCresol"),
    QStringLiteral("cobBancoC6"),       QStringLiteral("cobBancoInter"),       QStringLiteral("cobPenseBankAPI"),
    QStringLiteral("cobBTGPactual"),    QStringLiteral("cobBancoSicoob"),      QStringLiteral("cobBancoCora"),
    QStringLiteral("cobBancoAsaas")};

QString pasta(const QString& base, const QString& sub)
{
    return QDir(base).filePath(sub);
}

} // namespace

// m_cadastro is built with m_editor, so m_editor has to stay declared before it: members are
// initialised in declaration order, not in the order written here.
TConfigCobranca::TConfigCobranca(TDados& dados, QString pastaPrograma)
    : m_dados(dados), m_pasta(std::move(pastaPrograma)),
      m_editor(dados, TEditorRegistro::TDefinicao{QStringLiteral("CBR_CONFIG"), {QStringLiteral("ID_EMPRESA")}}),
      m_cadastro(dados, m_editor, QStringLiteral("ID_EMPRESA"))
{
    // The hook keeps this, so the object must stay at the address where it was constructed.
    m_editor.NovoRegistro = [this](TEditorRegistro&) { padroes(); };
}

void TConfigCobranca::CriarPastas() const
{
    // mkpath succeeds on a folder that already exists, so this can be called at each opening.
    for (const char* p : {"Boleto", "Boleto/Remessa", "Boleto/Retorno", "Boleto/Backup"}) QDir().mkpath(pasta(m_pasta, QLatin1String(p)));
}

void TConfigCobranca::padroes()
{
    m_editor.Define(QStringLiteral("ID_EMPRESA"), m_dados.idEmpresa);
    // A folder column is filled only when the folder exists, so CriarPastas has to come before
    // Abrir for a new row to get all three. Without them a CNAB setup is refused later by
    // ConfigurarBoletoComponente.
    const auto seExiste = [this](const char* coluna, const char* sub) {
        const QString p = pasta(m_pasta, QLatin1String(sub));
        if (QDir(p).exists()) m_editor.Define(QLatin1String(coluna), QDir::toNativeSeparators(p));
    };
    seExiste("DIRENVIA", "Boleto/Remessa");
    seExiste("DIRRECEBE", "Boleto/Retorno");
    seExiste("DIRRECEBEBKP", "Boleto/Backup");
    m_editor.Define(QStringLiteral("LOCALPAGTO"), QStringLiteral("PAGAR EM QUALQUER BANCO OU NAS CASAS LOTERICAS"));
    m_editor.Define(QStringLiteral("CNAB"), QStringLiteral("CNAB 240"));
    m_editor.Define(QStringLiteral("FORMA_REGISTRO"), QStringLiteral("C"));
    m_editor.Define(QStringLiteral("PIX_INDICADOR"), QStringLiteral("N"));
    for (const char* c : {"VLRTARIFABOLETA", "PERC_MULTA", "PERC_JUROS_MES"}) m_editor.Define(QLatin1String(c), Currency());
    for (const char* c : {"WS_AMBIENTE", "PIX_TIPO_CHAVE", "DIAS_PROTESTO", "LAYOUT_IMPRESSAO"}) m_editor.Define(QLatin1String(c), 0);
}

void TConfigCobranca::Abrir()
{
    m_cadastro.FOperacao = TOperacao::TIncluir;
    // The key is the company code, so a found row is edited and otherwise a new one is started.
    if (m_editor.Localizar({m_dados.idEmpresa})) m_editor.Editar();
    else m_editor.Inserir();
}

QList<TItemLista> TConfigCobranca::Bancos()
{
    QList<TItemLista> r;
    // The stored value is the registry name, such as "cobItau", which is what TIPOCOBRANCA is
    // looked up by afterwards.
    for (const auto& e : TRegistroBancos::Todos()) r << TItemLista{TRegistroBancos::Texto(e), e.Nome};
    return r;
}

QList<TItemLista> TConfigCobranca::FormasRegistro()
{
    return {{QStringLiteral("CNAB - Remessa/Retorno"), QStringLiteral("C")}, {QStringLiteral("API - Registro Online"), QStringLiteral("A")}};
}

QList<TItemLista> TConfigCobranca::Ambientes()
{
    return {{QStringLiteral("Produção"), 0}, {QStringLiteral("Homologação"), 1}};
}

QList<TItemLista> TConfigCobranca::TiposChave()
{
    return {{QStringLiteral("Nenhuma"), 0}, {QStringLiteral("E-mail"), 1},  {QStringLiteral("CPF"), 2},
            {QStringLiteral("CNPJ"), 3},    {QStringLiteral("Celular"), 4}, {QStringLiteral("Aleatória"), 5}};
}

QList<TItemLista> TConfigCobranca::ContasBanco() const
{
    // The first item holds a typed null, so "not defined" can be told from an account with code 0.
    QList<TItemLista> r{{QStringLiteral("(não definida)"), QVariant(QMetaType(QMetaType::Int))}};
    // COALESCE keeps the accounts whose TIPO is null; a plain comparison with null would drop
    // them.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, DESCRICAO FROM CONTAS WHERE COALESCE(TIPO, '') <> 'S' ORDER BY DESCRICAO"));
    while (q.next()) r.append({QString::number(q.value(0).toInt()) + QStringLiteral(" - ") + q.value(1).toString().trimmed(),
                               q.value(0).toInt()});
    return r;
}

QList<TItemLista> TConfigCobranca::Layouts()
{
    const QStringList nomes{QStringLiteral("Padrão"),          QStringLiteral("Carnê"),
                            QStringLiteral("Fatura"),          QStringLiteral("Padrão com Entrega"),
                            QStringLiteral("Recibo no Topo"),  QStringLiteral("Padrão Entrega 2"),
                            QStringLiteral("Fatura Detalhada"), QStringLiteral("Térmica 80mm"),
                            QStringLiteral("Padrão com PIX"),  QStringLiteral("Prestação de Serviços"),
                            QStringLiteral("Carnê A5")};
    QList<TItemLista> r;
    // The position is the stored value: "Padrão" is 0, "Padrão com PIX" 8 and "Carnê A5" 10.
    // Reordering would change what saved rows mean, and an index above 10 is ignored by
    // ConfigurarBoletoComponente.
    for (int i = 0; i < nomes.size(); ++i) r << TItemLista{nomes.at(i), i};
    return r;
}

QStringList TConfigCobranca::LayoutsCnab()
{
    // The text itself is stored and compared; on issue, whatever is not exactly "CNAB 400" is
    // handled as CNAB 240.
    return {QStringLiteral("CNAB 240"), QStringLiteral("CNAB 400")};
}

bool TConfigCobranca::BancoComAPI(const QString& nome)
{
    return kComAPI.contains(nome);
}

QString TConfigCobranca::DicaInicial()
{
    return QStringLiteral("Versão API: vazio = automático (Itaú/Sicredi=V2, Sicoob=V3, Santander=V1).");
}

QString TConfigCobranca::Dica(const QString& nome)
{
    if (BancoComAPI(nome)) {
        const QString versao = TRegistroBancos::VersaoAPIPadrao(nome);
        const QString scope = TRegistroBancos::ScopePadrao(nome);
        // Only a bank with a default scope can have the field left blank; for the others the hint
        // asks the user for it.
        if (!scope.isEmpty())
            return QStringLiteral("API versão ") + versao + QStringLiteral(" | Scope automático: ") + scope +
                   QStringLiteral("  (campos vazios = preenchidos automaticamente)");
        return QStringLiteral("API versão sugerida ") + versao +
               QStringLiteral(" (vazio = automático). Informe o Scope conforme o manual do banco.");
    }
    return QStringLiteral("Banco sem API no Fisc: utilize a forma CNAB (remessa/retorno).");
}

QString TConfigCobranca::EscolherBanco(const QString& nome)
{
    const boleto::TEntradaBanco* e = TRegistroBancos::Entrada(nome);
    // An unknown name gives an empty hint and leaves CODBANCO as it was. Outside the edit state
    // only the hint is returned.
    if (!e) return QString();
    if (m_editor.EmEdicao()) m_editor.Define(QStringLiteral("CODBANCO"), e->Numero);
    return Dica(nome);
}

QString TConfigCobranca::Placeholder()
{
    return QStringLiteral("••••••••");
}

bool TConfigCobranca::Segredo(const QString& coluna)
{
    return coluna == QLatin1String("WS_CLIENT_SECRET") || coluna == QLatin1String("WS_SENHA_PFX");
}

QString TConfigCobranca::SegredoNaTela(const QString& coluna) const
{
    return m_editor.Texto(coluna).isEmpty() ? QString() : Placeholder();
}

void TConfigCobranca::DefinirSegredo(const QString& coluna, const QString& texto)
{
    // The mask has to be caught before anything is stored; otherwise saving an untouched screen
    // would encipher the bullets over the real secret. Other columns are ignored.
    if (!Segredo(coluna) || texto == Placeholder()) return;
    // Blank text is a deliberate removal: the column becomes null, and SegredoNaTela then shows
    // nothing.
    if (texto.trimmed().isEmpty()) {
        m_editor.Define(coluna, QVariant());
        return;
    }
    m_editor.Define(coluna, TDados::Crypt(QStringLiteral("C"), texto.trimmed()));
}

void TConfigCobranca::Validar()
{
    // An empty form counts as CNAB and is written back, so the test for "A" below works on a
    // settled value.
    if (m_editor.Texto(QStringLiteral("FORMA_REGISTRO")).isEmpty()) m_editor.Define(QStringLiteral("FORMA_REGISTRO"), QStringLiteral("C"));
    const QString banco = m_editor.Texto(QStringLiteral("TIPOCOBRANCA"));
    const boleto::TEntradaBanco* e = TRegistroBancos::Entrada(banco);
    // "cobNenhum" passes here, so CNAB settings can be saved with no bank chosen; with form "A" it
    // is stopped below, as it is not in kComAPI.
    if (e && e->Nome != QLatin1String("cobNenhum") && !e->Disponivel)
        throw EDados(QStringLiteral("O banco ") + e->NomeBanco +
                     QStringLiteral(" não está disponível nesta instalação do Fisc.\r\nSelecione um banco disponível."));
    if (m_editor.Texto(QStringLiteral("FORMA_REGISTRO")) != QLatin1String("A")) return;
    if (!e || !BancoComAPI(banco))
        throw EDados(QStringLiteral("O banco selecionado não possui registro online via API no Fisc.\r\n"
                                    "Selecione uma instituição marcada com [CNAB+API] ou utilize a forma CNAB."));
    // Any one of client id, PFX or CRT is enough; the error needs all three to be empty.
    if (m_editor.Texto(QStringLiteral("WS_CLIENT_ID")).isEmpty() && m_editor.Texto(QStringLiteral("WS_ARQ_PFX")).isEmpty() &&
        m_editor.Texto(QStringLiteral("WS_ARQ_CRT")).isEmpty())
        throw EDados(QStringLiteral(
            "Informe as credenciais da API (Client ID/Secret e/ou certificado) para utilizar o registro online."));
}

void TConfigCobranca::Gravar()
{
    // This throws on a failed check, so Confirmar is not reached and nothing is posted.
    PrepararGravacao();
    m_cadastro.Confirmar();
}

void TConfigCobranca::PrepararGravacao()
{
    try {
        Validar();
        // A secret an earlier version stored in plain is protected now.
        for (const char* c : {"WS_CLIENT_SECRET", "WS_SENHA_PFX"}) {
            const QString v = m_editor.Texto(QLatin1String(c));
            // Values from DefinirSegredo are normally in the new form already; the test keeps them
            // from being enciphered a second time.
            if (!v.isEmpty() && !TCrypt::EhFormaNova(v)) m_editor.Define(QLatin1String(c), TDados::Crypt(QStringLiteral("C"), v));
        }
    } catch (const std::exception& e) {
        throw EDados(QStringLiteral("Ocorreu o erro abaixo no processo, favor contactar suporte!\r\n\r\n") +
                     QString::fromUtf8(e.what()));
    }
}

void TConfigCobranca::Cancelar()
{
    m_cadastro.Cancelar();
}
