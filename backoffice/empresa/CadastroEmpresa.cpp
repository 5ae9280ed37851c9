/*
 * Keeps the company record: creates or opens a row, fills it from lookups, checks it, saves it and
 * adds the basic rows a new company needs. Novo or Editar puts m_linha in edit, BuscarCnpj,
 * BuscarCep and AplicarCidade write into that row, and Gravar checks, posts and commits it or
 * Cancelar drops it. A second dataset, m_imposto, edits the company's default tax rows, and Gravar
 * saves a pending one too. Both work through the same TDados, so a commit or rollback there
 * concerns both. The free functions supply defaults, choice lists and checks that need no
 * database.
 */
#include "backoffice/empresa/CadastroEmpresa.h"

#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/base/InscricaoEstadual.h"
#include "common/base/LogOperacao.h"
#include "common/base/Servico.h"
#include "common/base/Validadores.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "common/db/TransacaoDados.h"
#include "payments/pix/dados/DmPix.h"

#include <QSqlQuery>
#include <mutex>

namespace empresa {

namespace {

const QString kModulo = QStringLiteral("Empresa");
// TIPO is compared with these two texts exactly, accents included. They decide which document
// check Gravar runs and whether BuscarCnpj accepts the row at all.
const QString kFisica = QString::fromUtf8("FÍSICA");
const QString kJuridica = QString::fromUtf8("JURÍDICA");

// Trimmed, so a column holding nothing but spaces counts as empty in Gravar's required-field
// checks.
QString Aparado(const TConjuntoDados& c, const char* coluna)
{
    return c.Texto(QString::fromLatin1(coluna)).trimmed();
}

// Ties the table, key and hooks to each dataset name. The constructor calls this every time, and
// call_once makes the registration happen once per process, even with several threads.
void RegistrarConjuntos()
{
    static std::once_flag feito;
    std::call_once(feito, [] {
        TRegrasConjunto empresa;
        empresa.tabela = QStringLiteral("EMPRESA");
        empresa.chave = {QStringLiteral("CODIGO")};
        // Fills a newly inserted row with the defaults. CODIGO is not among them; Novo sets it
        // after the insert.
        empresa.NovoRegistro = [](TConjuntoDados& c) {
            const QVariantMap padroes = PadroesNovaEmpresa(TAmbiente::Atual().Agora().date());
            for (auto it = padroes.begin(); it != padroes.end(); ++it) c.Define(it.key(), it.value());
        };
        // The document is stored without its punctuation, on a new row as on an existing one.
        empresa.AntesPostar = [](TConjuntoDados& c) {
            QString cnpj = c.Texto(QStringLiteral("CNPJ"));
            // Just these characters are dropped, so the letters of an alphanumeric CNPJ stay:
            // "12.345.678/0001-95" becomes "12345678000195".
            static const QString fora = QStringLiteral(" (),-./");
            QString limpo;
            for (QChar ch : cnpj)
                if (!fora.contains(ch)) limpo += ch;
            // A null CNPJ stays null instead of turning into an empty text.
            if (!c.Nulo(QStringLiteral("CNPJ"))) c.Define(QStringLiteral("CNPJ"), limpo);
        };
        TRegrasLinha::Registrar(TCadastroEmpresa::kConjunto, empresa);

        TRegrasConjunto impostos;
        impostos.tabela = QStringLiteral("PRODUTO_IMPOSTOS_PADRAO");
        impostos.chave = {QStringLiteral("CODIGO")};
        TRegrasLinha::Registrar(TCadastroEmpresa::kConjuntoImpostos, impostos);
    });
}

// The next free code of a table whose key is CODIGO alone: `preferido` when free, else max + 1.
int CodigoLivre(TDados& d, const QString& tabela, int preferido)
{
    // A table name cannot be a bound parameter, so it is put into the text; pass only fixed names
    // from the code, not typed input.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODIGO = ?").arg(tabela);
    if (d.Valor(sql, {preferido}).toInt() == 0) return preferido;
    return d.Numerador(tabela, QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
}

} // namespace

const QString TCadastroEmpresa::kConjunto = QStringLiteral("frmEmpresa.qryEmpresa");
const QString TCadastroEmpresa::kConjuntoImpostos = QStringLiteral("frmEmpresa.qryProdImpPadrao");

// Each key is a column name of EMPRESA, because the NovoRegistro hook writes every entry with
// Define; a new entry needs a column of that name. The date comes in as a parameter, so the result
// depends on nothing but hoje, which goes into FUNDACAO.
QVariantMap PadroesNovaEmpresa(const QDate& hoje)
{
    return {
        {"CODIGO_PAIS", 1058},
        {"CRT", 1},
        {"IE", QString()},
        {"ID_CAIXA_GERAL", 1},
        {"ID_PLANO_TRANSFERENCIA_C", 3},
        {"ID_PLANO_TRANSFERENCIA_D", 4},
        {"ID_PLA_CONTA_FICHA_CLI", 10},
        {"ID_PLANO_CONTA_RETIRADA", 11},
        {"ID_PLANO_VENDA", 2},
        {"ID_PLANO_TAXA_CARTAO", 8},
        {"ID_PLANO_CONTA_DEVOLUCAO", 9},
        {"ID_PLANO_COMPRA", 15},
        {"ID_PLANO_BOLETO", 16},
        {"ID_PLANO_ABERTURA", 14},
        {"EMPRESA_PADRAO", 1},
        {"N_INICIAL_NFE", 1},
        {"NFE_SERIE", 1},
        {"ULTIMONSU", QStringLiteral("0")},
        {"CARENCIA_JUROS", 0},
        {"JUROS_DIA", 0},
        {"PRAZO_MAXIMO", 1},
        {"DESCONTO_MAXIMO", 0},
        {"COD_FPG_DINHEIRO", 1},
        {"LUCRO_PADRAO", 0},
        {"INFORMAR_GTIN", "N"},
        {"USA_TARNELO", "S"},
        {"BLOQUEAR_ESTOQUE_NEGATIVO", "N"},
        {"DESCONTO_PROD_PROMO", "N"},
        {"TRANSPORTADORA", "N"},
        {"LANCAR_CARTAO_CR", "N"},
        {"PUXA_CFOP_PRODUTO", "N"},
        {"RECOLHE_FCP", "N"},
        {"RESPONSAVEL_TECNICO", "N"},
        {"INFADPROD", "T"},
        {"SEGUNDA_VIA_NFCE", "N"},
        {"ENVIAR_EMAIL_NFE", "N"},
        {"TABELA_PRECO", "N"},
        {"EXIBE_RESUMO_CAIXA", "S"},
        {"CAIXA_RAPIDO", "S"},
        {"PAGAMENTO_DINHEIRO", "S"},
        {"LER_PESO", "N"},
        {"PESQUISA_POR_PARTE", "S"},
        {"HABILITA_ACRESCIMO", "N"},
        {"HABILITA_DESCONTO_TARNELO", "N"},
        {"BLOQUEAR_PRECO", "N"},
        {"RESTAURANTE_AGRUPAR_ITENS", "N"},
        {"CHECA_ESTOQUE_FISCAL", "S"},
        {"CHECA_LIMITE", "N"},
        {"EXCLUI_TARNELO", "N"},
        {"ACRESCIMO_TAXA_SERVICO", "N"},
        {"CFOP", "5102"},
        {"CST_ICMS", "041"},
        {"CSOSN", "102"},
        {"ALIQ_ICMS", 0},
        {"CFOP_EXTERNO", "6102"},
        {"CST_EXTERNO", "041"},
        {"CSOSN_EXTERNO", "102"},
        {"ALIQ_ICMS_EXTERNO", 0},
        {"CST_ENTRADA", "07"},
        {"CST_SAIDA", "07"},
        {"ALIQ_PIS", 0},
        {"ALIQ_COF", 0},
        {"CST_IPI", "53"},
        {"ALIQ_IPI", 0},
        {"ATIVAR_REFORMA", true},
        {"DIFAL_ORIGEM", QStringLiteral("0")},
        {"DIFAL_DESTINO", QStringLiteral("100")},
        {"OBS_CARNE", QString::fromUtf8("OBRIGADO PELA PREFERÊNCIA!")},
        {"FIDELVQ", "V"},
        {"FIDEL_PERVAL", "P"},
        {"FUNDACAO", hoje},
        {"USU_CAD", 0},
        {"USU_ATU", 0},
        {"MULTI_IDIOMA", "N"},
        {"REPLICAR_DADOS", "N"},
        {"EXIBE_F3", "N"},
        {"EXIBE_F4", "N"},
        {"IMP_F5", "S"},
        {"IMP_F6", "S"},
        {"RECIBO_VIAS", "N"},
        {"MOSTRA_RESUMO_CAIXA", "S"},
        {"LIMITE_DIARIO", 1},
        {"CAIXA_UNICO", "N"},
        {"N_INICIAL_NFCE", 1},
        {"LANCAR_CARTAO_CREDITO", "N"},
        {"VENDA_SEMENTE", "N"},
        {"PESQUISA_REFERENCIA", "N"},
        {"RESTAURANTE", "N"},
        {"FARMACIA", "N"},
        {"LOJA_ROUPA", "N"},
    };
}

// Pairs of texts for the same activity, the first written with more accents than the second. The
// second cannot be worked out from the first: "Prestador de Serviços" keeps its accent in both,
// and "Food Todas as Areas" is paired with "Restaurante/Lanchonete". The list is built on the
// first call and then shared, so the reference stays valid.
const QList<QPair<QString, QString>>& TiposAtividade()
{
    static const QList<QPair<QString, QString>> tipos = {
        {QString::fromUtf8("Informática"), QStringLiteral("Informatica")},
        {QString::fromUtf8("Calçados e Confecção"), QStringLiteral("Calcados e Confeccao")},
        {QString::fromUtf8("Materiais de Construção"), QStringLiteral("Materiais de Construcao")},
        {QStringLiteral("Mercado/Mercearia"), QStringLiteral("Mercado/Mercearia")},
        {QString::fromUtf8("Prestador de Serviços"), QString::fromUtf8("Prestador de Serviços")},
        {QString::fromUtf8("Comércio em Geral"), QStringLiteral("Comercio em Geral")},
        {QStringLiteral("Food Todas as Areas"), QStringLiteral("Restaurante/Lanchonete")},
        {QStringLiteral("Bazar/Armarinhos"), QStringLiteral("Bazar/Armarinhos")},
        {QStringLiteral("Clinica Veterinaria | Pet Shop"), QStringLiteral("veterinaria")},
        {QString::fromUtf8("Caça e Pesca"), QStringLiteral("Caca e Pesca")},
        {QString::fromUtf8("Escritório Contabil"), QStringLiteral("Escritorio Contabil")},
        {QStringLiteral("Sitios e Fazendas"), QStringLiteral("Sitios e Fazendas")},
        {QString::fromUtf8("Auto Peças/Moto Peças"), QStringLiteral("Auto Pecas/Moto Pecas")},
    };
    return tipos;
}

// Codes are numbers kept as text, listed without gaps from 0 to 15, so an entry's position equals
// its code. An entry put in the middle would break that match.
const QList<QPair<QString, QString>>& InstituicoesPix()
{
    static const QList<QPair<QString, QString>> itens = {
        {"0", "Banco do Brasil"}, {"1", QString::fromUtf8("GerenciaNet / Efí")},
        {"2", "Santander"},       {"3", "Sicoob"},
        {"4", "Bradesco"},        {"5", QString::fromUtf8("PIX Estático (QR fixo, confirmação manual)")},
        {"6", "Mercado Pago"},    {"7", QString::fromUtf8("Itaú")},
        {"8", "Sicredi"},         {"9", "Banco Inter"},
        {"10", "C6 Bank"},        {"11", "Banrisul"},
        {"12", "Ailos"},          {"13", "PagSeguro (PagBank)"},
        {"14", "Cielo"},          {"15", "Shipay"},
    };
    return itens;
}

// Checks a CNPJ whose first twelve places may hold letters. Case and outer spaces do not matter,
// but punctuation is not removed here: "12.345.678/0001-95" has 18 characters and is refused, so
// run such text through FiltrarDocumento first.
bool CnpjAlfanumericoValido(const QString& texto)
{
    const QString t = texto.trimmed().toUpper();
    if (t.size() != 14) return false;
    for (int i = 0; i < 14; ++i) {
        const QChar c = t[i];
        const bool digito = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool letra = c >= QLatin1Char('A') && c <= QLatin1Char('Z');
        // Letters are allowed in the first twelve places only; the two check digits must be
        // digits.
        if (i < 12 ? !(digito || letra) : !digito) return false;
    }
    // Fourteen zeros would pass the sums below, since a sum of 0 gives 11 and then 0, so a single
    // repeated digit is refused beforehand.
    if (t == QString(14, t[0]) && t[0].isDigit()) return false;
    // The value is the character code minus 48: "0" to "9" give 0 to 9, "A" gives 17 and "Z" gives
    // 42. Purely numeric documents therefore come out as under the digits-only rule.
    auto valor = [&](int i) { return t[i].unicode() - 48; };
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0.
    auto digito = [](int soma) {
        const int d = 11 - soma % 11;
        return d > 9 ? 0 : d;
    };
    static const int p1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[12] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3};
    int s1 = 0, s2 = 0;
    for (int i = 0; i < 12; ++i) {
        s1 += valor(i) * p1[i];
        s2 += valor(i) * p2[i];
    }
    // For 12345678000195 the first sum is 222, remainder 2, digit 9. The second sum is 219 plus 2
    // times 9, that is 237, remainder 6, digit 5. The document ends in 95, so it is valid.
    const int d1 = digito(s1);
    const int d2 = digito(s2 + 2 * d1);
    return valor(12) == d1 && valor(13) == d2;
}

namespace {
// Windows line breaks, the same as in the messages of ConferirCodigoTributacao that these lists
// are appended to.
QString Juntar(const QStringList& linhas)
{
    return linhas.join(QStringLiteral("\r\n"));
}
} // namespace

QString ListaCst()
{
    return Juntar(
        {QStringLiteral("000 Tributada integralmente"),
         QString::fromUtf8("010 Tributada e com cobrança do ICMS por substituição tributaria"),
         QString::fromUtf8("020 Com redução de base de calculo"),
         QString::fromUtf8("030 Isenta ou não tributada e com cobrança de ICMS por substituição"),
         QStringLiteral("040 Isenta"), QString::fromUtf8("041 Não tributada"), QString::fromUtf8("050 Com suspensão"),
         QStringLiteral("051 Com diferimento"),
         QString::fromUtf8("060 ICMS cobrado anteriormente por substituição tributaria"),
         QString::fromUtf8("070 Com redução da base de calculo e cobrança do ICMS por substituição tributaria"),
         QStringLiteral("090 Outras")});
}

QString ListaCsosn()
{
    return Juntar(
        {QString::fromUtf8("101 Tributada pelo Simples Nacional com permissão de crédito"),
         QString::fromUtf8("102 Tributada pelo Simples Nacional sem permissão de crédito"),
         QString::fromUtf8("103 Isenção do ICMS no Simples Nacional para faixa de receita bruta"),
         QString::fromUtf8("201 Tributada pelo Simples Nacional com permissão de crédito e com cobrança do ICMS por "
                           "substituição tributária"),
         QString::fromUtf8("202 Tributada pelo Simples Nacional sem permissão de crédito e com cobrança do ICMS por "
                           "substituição tributária"),
         QString::fromUtf8("203 Isenção do ICMS no Simples Nacional para faixa de receita bruta e com cobrança do ICMS "
                           "por substituição tributária"),
         QStringLiteral("300 Imune"), QString::fromUtf8("400 Não tributada pelo Simples Nacional"),
         QString::fromUtf8(
             "500 ICMS cobrado anteriormente por substituição tributária (substituído) ou por antecipação"),
         QStringLiteral("900 Outros")});
}

QString ListaIpi()
{
    static const char* const itens[][2] = {
        {"00", "Entrada com Recuperação de Crédito"},
        {"01", "Entrada Tributável com Alíquota Zero"},
        {"02", "Entrada Isenta"},
        {"03", "Entrada Não-Tributada"},
        {"04", "Entrada Imune"},
        {"05", "Entrada com Suspensão"},
        {"49", "Outras Entradas"},
        {"50", "Saída Tributada"},
        {"51", "Saída Tributável com Alíquota Zero"},
        {"52", "Saída Isenta"},
        {"53", "Saída Não-Tributada"},
        {"54", "Saída Imune"},
        {"55", "Saída com Suspensão"},
        {"99", "Outras Saídas"},
    };
    QStringList linhas;
    // Code and description are separated by a tab here, while the CST and CSOSN lists use a space.
    for (const auto& i : itens) linhas << QString::fromLatin1(i[0]) + QLatin1Char('\t') + QString::fromUtf8(i[1]);
    return Juntar(linhas);
}

// Returns an empty text when the value is accepted, otherwise a message with the list of codes.
// The test is on length alone: "41" in CST_DENTRO brings up the list, "041" passes. Empty values
// and columns not named here pass as well, and the column name may come in any case.
QString ConferirCodigoTributacao(const QString& coluna, const QString& texto)
{
    if (texto.isEmpty()) return {};
    const QString c = coluna.toUpper();
    if ((c == QLatin1String("CST_DENTRO") || c == QLatin1String("CST_FORA")) && texto.size() != 3)
        return QString::fromUtf8("CST Inválido.\r\nSegue a lista de CSTs válidos\r\n") + ListaCst();
    if ((c == QLatin1String("CSOSN_DENTRO") || c == QLatin1String("CSOSN_FORA")) && texto.size() != 3)
        return QString::fromUtf8("CSOSN Inválido.\r\nSegue a lista de CSOSNs válidos\r\n") + ListaCsosn();
    if (c == QLatin1String("CSTIPI") && texto.size() != 2)
        return QString::fromUtf8("IPI Inválido.\r\nSegue a lista de IPIs válidos\r\n") + ListaIpi();
    return {};
}

QString StatusVinculacao(const QString& obrigatorio, const QDate& vigencia, const QDate& hoje)
{
    if (obrigatorio.trimmed() != QLatin1String("S")) return QString::fromUtf8("Vinculação desativada nesta empresa");
    const QString ativa = QString::fromUtf8("ATIVA: exigida nas vendas de cartão a partir de agora");
    // Without a start date the rule applies at once. With one, the day before still reads as
    // scheduled and the day itself already as active.
    if (!vigencia.isValid()) return ativa;
    if (hoje < vigencia)
        return QStringLiteral("Agendada: passa a valer em ") + vigencia.toString(QStringLiteral("dd/MM/yyyy"));
    return ativa;
}

// Keeps digits and unaccented letters and drops the rest. With maiusculas on, "12.abc/0001-95"
// becomes "12ABC000195"; with it off, the letters keep their case.
QString FiltrarDocumento(const QString& texto, bool maiusculas)
{
    QString r;
    for (QChar c : texto) {
        if (maiusculas) c = c.toUpper();
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            r += c;
    }
    return r;
}

// ------------------------------------------------------------------------------------------------

TCadastroEmpresa::TCadastroEmpresa(TDados& dados) : m_dados(dados)
{
    // Comes first so that the rules are registered before the two datasets are built under those
    // names.
    RegistrarConjuntos();
    m_linha = std::make_unique<TConjuntoDados>(dados, kConjunto);
    m_imposto = std::make_unique<TConjuntoDados>(dados, kConjuntoImpostos);
}

TCadastroEmpresa::~TCadastroEmpresa() = default;

bool TCadastroEmpresa::ExisteEmpresa(TDados& dados)
{
    return dados.Valor(QStringLiteral("SELECT COUNT(*) FROM EMPRESA")).toInt() > 0;
}

// Reserves nothing in the table: the row exists only in the dataset until Gravar posts it. The
// code is set after Inserir, because the insert is what opens the row that Define writes to.
void TCadastroEmpresa::Novo()
{
    const int codigo =
        m_dados.Numerador(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
    m_linha->Inserir();
    m_linha->Define(QStringLiteral("CODIGO"), codigo);
}

// Returns false when the code does not exist, and then nothing is put in edit, so a later Gravar
// has no row to save.
bool TCadastroEmpresa::Editar(int codigo)
{
    if (!m_linha->Localizar({codigo})) return false;
    m_linha->Editar();
    return true;
}

int TCadastroEmpresa::Codigo() const
{
    return m_linha->Campo(QStringLiteral("CODIGO")).toInt();
}

// Checks the row, saves it and reports the outcome as a success flag, a message and the column at
// fault, so the caller can put the focus there. The first failed check ends the method with
// nothing written and the row still in edit.
TCadastroEmpresa::TResultado TCadastroEmpresa::Gravar()
{
    TConjuntoDados& c = *m_linha;
    if (!c.EmEdicao()) return {};
    struct TObrigatorio
    {
        const char* coluna;
        const char* mensagem;
    };
    // The order of this table is the order in which missing fields are reported, one per attempt.
    static const TObrigatorio obrigatorios[] = {
        {"RAZAO", "Digite o Nome ou Razão Social!"},
        {"FANTASIA", "Digite o Apelido ou Nome Fantasia!"},
        {"ENDERECO", "Digite o Endereço!"},
        {"NUMERO", "Digite o Número do endereço!"},
        {"BAIRRO", "Digite o Bairro!"},
        {"CIDADE", "Digite o Cidade!"},
        {"CNPJ", "Digite o CPF ou CNPJ!"},
        {"FONE", "Digite o Telefone!"},
    };
    for (const TObrigatorio& o : obrigatorios)
        if (Aparado(c, o.coluna).isEmpty())
            return {false, QString::fromUtf8(o.mensagem), QString::fromLatin1(o.coluna)};
    const QString tipo = Aparado(c, "TIPO");
    if (tipo == kJuridica && Aparado(c, "CNAE").isEmpty())
        return {false, QStringLiteral("Digite o CNAE!"), QStringLiteral("CNAE")};

    // Punctuation is stripped by the AntesPostar hook only when the row is posted, so this text
    // may still contain it.
    const QString documento = Aparado(c, "CNPJ");
    QString erro;
    if (tipo == kFisica && !Validadores::ValidarCPF(documento, &erro)) return {false, erro, QStringLiteral("CNPJ")};
    // Fourteen ones are let through on purpose of this test: their check digits would not add up,
    // as the first sum is 58 and asks for an 8.
    if (tipo == kJuridica && documento != QLatin1String("11111111111111") &&
        !Validadores::ValidarCNPJ(documento, &erro))
        return {false, erro, QStringLiteral("CNPJ")};
    const QString ie = Aparado(c, "IE");
    // The state registration is optional, and twelve ones skip the check. Otherwise the result
    // depends on UF as well, and an empty message means it was accepted.
    if (tipo == kJuridica && !ie.isEmpty() && ie != QLatin1String("111111111111")) {
        const QString msg = FiscDFeUtil::ValidarIEMensagem(ie, Aparado(c, "UF"));
        if (!msg.isEmpty()) return {false, msg, QStringLiteral("IE")};
    }
    // Has to come before Postar, so that the filler is written with the same save.
    if (Aparado(c, "CNPJ_REPRESENTANTE").isEmpty())
        c.Define(QStringLiteral("CNPJ_REPRESENTANTE"), QStringLiteral("00000000000000"));

    c.Postar();
    // Committed before the seeding, because a failing step in SemearBasicos rolls back and would
    // otherwise take the company row with it.
    m_dados.Commit();
    const int codigo = Codigo();
    if (codigo >= 1) SemearBasicos(codigo);
    // The row is already committed at this point, so a failure to reload the company is logged and
    // the save still counts as successful.
    try {
        m_dados.AbreEmpresa();
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("reabrir empresa"), QString::fromUtf8(e.what()));
    }
    GravarImposto();
    return {true, {}, {}};
}

// Drops pending changes in both datasets; each is tested first, so calling this with nothing in
// edit does nothing.
void TCadastroEmpresa::Cancelar()
{
    if (m_linha->EmEdicao()) m_linha->Cancelar();
    if (m_imposto->EmEdicao()) m_imposto->Cancelar();
}

// Adds the rows a company needs to start working. Gravar calls this on every save, not just the
// first, so each step inserts only where nothing exists yet or updates only unset values.
void TCadastroEmpresa::SemearBasicos(int codigo)
{
    // Each step commits its own work. When one fails, only that step is undone and logged, and the
    // following ones still run.
    auto passo = [&](const char* nome, const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            TLog::Erro(kModulo, QStringLiteral("semear basicos"),
                       QString::fromLatin1(nome) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
            // The rollback can fail too, for instance on a lost connection; catching that keeps
            // the error from leaving SemearBasicos and reaching Gravar.
            try {
                m_dados.Rollback();
            } catch (const std::exception& r) {
                TLog::Erro(kModulo, QStringLiteral("semear basicos"), QString::fromUtf8(r.what()));
            }
        }
    };
    passo("unidade", [&] {
        if (m_dados.Valor(QStringLiteral("SELECT COUNT(*) FROM UNIDADE")).toInt() == 0)
            m_dados.Executa(QStringLiteral("INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES ('UN', 'UNIDADE')"));
        m_dados.Commit();
    });
    passo("marca", [&] {
        if (m_dados.Valor(QStringLiteral("SELECT COUNT(*) FROM MARCA")).toInt() == 0)
            m_dados.Executa(QStringLiteral("INSERT INTO MARCA (CODIGO, DESCRICAO) VALUES (1, 'DIVERSOS')"));
        m_dados.Commit();
    });
    passo("grupo", [&] {
        if (m_dados.Valor(QStringLiteral("SELECT COUNT(*) FROM GRUPO")).toInt() == 0)
            m_dados.Executa(QStringLiteral("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (1, 'DIVERSOS')"));
        m_dados.Commit();
    });
    passo("vendedor", [&] {
        // Counted per company, unlike the tables above, which all companies share. CODIGO is still
        // unique across companies: the first one gets seller 1, and a second one finds 1 taken and
        // gets the next number.
        if (m_dados.Valor(QStringLiteral("SELECT COUNT(*) FROM VENDEDORES WHERE EMPRESA = ?"), {codigo}).toInt() == 0)
            m_dados.Executa(
                QStringLiteral("INSERT INTO VENDEDORES (CODIGO, NOME, ATIVO, EMPRESA) VALUES (?, 'LOJA', 'S', ?)"),
                {CodigoLivre(m_dados, QStringLiteral("VENDEDORES"), 1), codigo});
        m_dados.Commit();
    });
    passo("vendedor padrao", [&] {
        // A default seller already chosen, meaning neither null nor 0, is kept.
        m_dados.Executa(QStringLiteral("UPDATE VENDAS_PARAMETROS SET VENDEDOR_PADRAO = 1 "
                                       "WHERE VENDEDOR_PADRAO IS NULL OR VENDEDOR_PADRAO = 0"));
        m_dados.Commit();
    });
}

// Returns the default tax rows of the company in m_linha and creates the four standard ones when
// it has none. The row must therefore be positioned on a saved company, as its code goes into
// EMPRESA.
std::vector<TCadastroEmpresa::TImposto> TCadastroEmpresa::ImpostosPadrao()
{
    const int empresa = Codigo();
    // Used before and after the inserts, so the caller gets the rows as stored, with their final
    // codes and in code order.
    auto ler = [&] {
        std::vector<TImposto> r;
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, SIGLA, DESCRICAO FROM PRODUTO_IMPOSTOS_PADRAO "
                                                     "WHERE EMPRESA = ? ORDER BY CODIGO"),
                                      {empresa});
        while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
        return r;
    };
    std::vector<TImposto> r = ler();
    if (!r.empty()) return r;
    static const char* const tipos[][2] = {
        {"T", "TRIBUTADO"}, {"F", "SUBSTITUIÇÃO TRIBUTARIA"}, {"I", "ISENTO"}, {"N", "NÃO TRIBUTADO"}};
    {
        // The four inserts are confirmed together. A set left half written would be found by the
        // next call, count as present and never be completed. If the next free code is 9, the rows
        // take 9 to 12.
        TransacaoDados t(m_dados.Conexao());
        // CODIGO alone is the key: each company's four rows take the next free codes.
        int proximo = m_dados.Numerador(QStringLiteral("PRODUTO_IMPOSTOS_PADRAO"), QStringLiteral("CODIGO"),
                                        QStringLiteral("N"), {}, {});
        for (const auto& tp : tipos)
            m_dados.Executa(QStringLiteral("INSERT INTO PRODUTO_IMPOSTOS_PADRAO (CODIGO, SIGLA, DESCRICAO, EMPRESA) "
                                           "VALUES (?, ?, ?, ?)"),
                            {proximo++, QString::fromLatin1(tp[0]), QString::fromUtf8(tp[1]), empresa});
        t.Confirma();
    }
    return ler();
}

bool TCadastroEmpresa::EditarImposto(int codigo)
{
    // Moving to another tax row saves the one being edited, so its changes are not lost. This
    // happens even when the new code turns out not to exist.
    if (m_imposto->EmEdicao()) GravarImposto();
    if (!m_imposto->Localizar({codigo})) return false;
    m_imposto->Editar();
    return true;
}

// Does nothing without a pending row, so Gravar and EditarImposto can call it freely.
void TCadastroEmpresa::GravarImposto()
{
    if (!m_imposto->EmEdicao()) return;
    m_imposto->Postar();
    m_dados.Commit();
}

// Fills the row being edited from the public CNPJ lookup, replacing what was typed in those
// columns. Refusals are thrown as EFiscException. The lookup runs before the first Define, so an
// error there leaves the row unchanged.
void TCadastroEmpresa::BuscarCnpj(const QString& textoCnpj)
{
    // Upper-cased and stripped of punctuation, while the letters of an alphanumeric CNPJ are kept.
    const QString documento = FiltrarDocumento(textoCnpj, true);
    if (Aparado(*m_linha, "TIPO") == kJuridica) {
        QString erro;
        if (!Validadores::ValidarCNPJ(documento, &erro)) throw EFiscException(erro);
    } else {
        throw EFiscException(QString::fromUtf8("Não é possivel buscar informações de pessoas físicas!"));
    }
    TPessoaCnpj p;
    p.Clear();
    p = TServico<IConsultaCnpj>::Atual().BuscaCNPJ(documento);
    TConjuntoDados& c = *m_linha;
    c.Define(QStringLiteral("RAZAO"), p.razao.toUpper());
    c.Define(QStringLiteral("FANTASIA"), p.fantasia.toUpper());
    c.Define(QStringLiteral("ENDERECO"), p.logradouro.toUpper());
    c.Define(QStringLiteral("NUMERO"), p.numero.toUpper());
    c.Define(QStringLiteral("BAIRRO"), p.bairro.toUpper());
    c.Define(QStringLiteral("CIDADE"), p.municipio.toUpper());
    c.Define(QStringLiteral("UF"), p.uf.toUpper());
    c.Define(QStringLiteral("CEP"), TDados::SoNumero(p.cep));
    c.Define(QStringLiteral("EMAIL"), p.email.toUpper());
    // The city table is searched by name and state, and 0 means no match. If the service's code is
    // not a number either, ID_CIDADE ends up as 0.
    int ibge = m_dados.BuscaCodigoIbge(p.municipio.toUpper(), p.uf.toUpper());
    // A name written otherwise than the city table's (accents): the service's own IBGE code.
    if (ibge == 0) ibge = p.ibge.trimmed().toInt();
    c.Define(QStringLiteral("ID_CIDADE"), ibge);
}

// Returns false and leaves the row alone when the service finds nothing. Otherwise the first
// address is used; NUMERO is not touched, as a postal code does not tell it.
bool TCadastroEmpresa::BuscarCep(const QString& cep)
{
    const std::vector<TEnderecoCep> enderecos = TServico<IConsultaCep>::Atual().BuscarPorCEP(cep);
    if (enderecos.empty()) return false;
    const TEnderecoCep& e = enderecos.front();
    TConjuntoDados& c = *m_linha;
    // Type and name are joined, so "Rua" and "das Flores" give "RUA DAS FLORES"; trimming removes
    // the leading space left by an empty type.
    c.Define(QStringLiteral("ENDERECO"), (e.tipoLogradouro + QLatin1Char(' ') + e.logradouro).trimmed().toUpper());
    c.Define(QStringLiteral("BAIRRO"), e.bairro.toUpper());
    c.Define(QStringLiteral("CIDADE"), e.cidade.toUpper());
    bool ok = false;
    const int ibge = e.ibge.trimmed().toInt(&ok);
    // A missing or non-numeric city code is stored as 0. Unlike BuscarCnpj, this does not look the
    // city up by name.
    c.Define(QStringLiteral("ID_CIDADE"), ok ? ibge : 0);
    c.Define(QStringLiteral("UF"), e.uf.toUpper());
    return true;
}

// Takes the state's code and abbreviation from the same CIDADE row as the city, so the columns
// agree with each other. An unknown code changes nothing.
void TCadastroEmpresa::AplicarCidade(int codigo)
{
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT DESCRICAO, CODUF, UF FROM CIDADE WHERE CODIGO = ?"), {codigo});
    if (!q.next()) return;
    TConjuntoDados& c = *m_linha;
    if (c.EmEdicao()) c.Define(QStringLiteral("CIDADE"), q.value(0));
    c.Define(QStringLiteral("ID_CIDADE"), codigo);
    c.Define(QStringLiteral("ID_UF"), q.value(1));
    c.Define(QStringLiteral("UF"), q.value(2));
}

std::optional<QString> TCadastroEmpresa::CnpjDoContador(const QString& email)
{
    // Cleared before the search, so a failed one does not leave the previous accountant's CNPJ
    // behind.
    m_cnpjContador.clear();
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT FIRST 1 CNPJ FROM CONTADOR WHERE EMAIL = ?"), {email});
    // No value means that no accountant has this e-mail; an accountant found without a CNPJ gives
    // an empty text instead.
    if (!q.next()) return std::nullopt;
    m_cnpjContador = q.value(0).toString();
    return m_cnpjContador;
}

// Pairs of code and label. The state is part of the label because cities in different states can
// share a name, and it also settles their order.
TCadastroEmpresa::TItens TCadastroEmpresa::Cidades()
{
    TItens r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO, UF FROM CIDADE ORDER BY DESCRICAO, UF"));
    while (q.next())
        r.append({q.value(0).toString(),
                  q.value(1).toString().trimmed() + QStringLiteral(" - ") + q.value(2).toString().trimmed()});
    return r;
}

TCadastroEmpresa::TItens TCadastroEmpresa::Paises()
{
    TItens r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, NOME FROM PAISES ORDER BY NOME"));
    while (q.next()) r.append({q.value(0).toString(), q.value(1).toString().trimmed()});
    return r;
}

// Descriptions are cut to 80 characters before DISTINCT compares them, so rows with the same code
// that differ only further on are merged into one. The code is repeated at the start of the label
// so that it can be seen in the list.
TCadastroEmpresa::TItens TCadastroEmpresa::ClassificacoesReforma()
{
    TItens r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT DISTINCT CCLASSTRIB, CAST(SUBSTRING(DESCR_CCLASSTRIB FROM 1 FOR 80) AS VARCHAR(80)) "
                       "FROM CCLASSTRIB_OFICIAL ORDER BY 1"));
    while (q.next())
        r.append({q.value(0).toString().trimmed(),
                  q.value(0).toString().trimmed() + QStringLiteral(" - ") + q.value(1).toString().trimmed()});
    return r;
}

// Several rows of the table may have the same CCLASSTRIB, so FIRST 1 limits the answer to one
// label of code and description.
QString TCadastroEmpresa::DescricaoCstReforma(const QString& cclasstrib)
{
    return m_dados
        .Valor(QStringLiteral("SELECT FIRST 1 CST_IBSCBS || ' - ' || DESCR_CST_IBSCBS FROM CCLASSTRIB_OFICIAL "
                              "WHERE CCLASSTRIB = ?"),
               {cclasstrib})
        .toString();
}

// Turns every outcome into a flag with a text to show: the success message, the reason given by
// ConfiguracaoValida, or the text of a standard exception, which therefore does not reach the
// caller.
TCadastroEmpresa::TStatusPix TCadastroEmpresa::StatusPix(int banco)
{
    try {
        QString msg;
        if (DmPix().ConfiguracaoValida(banco, msg))
            return {true, QStringLiteral("Credenciais OK para ") + TDmPix::NomePSP(banco) + QLatin1Char('.')};
        return {false, msg};
    } catch (const std::exception& e) {
        return {false, QString::fromUtf8(e.what())};
    }
}

} // namespace empresa
