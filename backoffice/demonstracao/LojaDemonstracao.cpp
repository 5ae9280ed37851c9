/*
 * Fills a base database with a complete demonstration shop: company, fiscal settings, accounts,
 * cashier, payment methods, products, people, counter and tables. CompletarLojaDemonstracao()
 * takes the shelf and its tax table from the constants at the top, writes the data through one
 * transaction object, then aligns the key sequences and returns the login, paths and company data.
 * Several rows are only updated, such as company 1, its sales parameters and this computer's
 * terminal, so the base data must have made them. The cashier, people and tables are plain inserts
 * that count on their codes being free. CriarChaveSeloZap() stands apart and creates a key file
 * once.
 */
#include "backoffice/demonstracao/LojaDemonstracao.h"

#include "common/base/FiscException.h"
#include "common/cripto/Crypt.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "payments/tef/TefComponente.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace {

// One product of the shelf. Weighed products are sold by kilogram through scale labels.
struct ProdutoDemo
{
    const char* descricao;
    const char* unidade;
    // Kept as text because many codes start with a zero. Each code used on the shelf has its row
    // in kIbpt; a new product with another NCM needs one there too.
    const char* ncm;
    // Text with a decimal point, passed to the database as it stands, unlike the decimal commas of
    // the IBPT percentages.
    const char* preco;
    int grupo; // kGrupos' code
    // Decides two columns of the product row: the weighed flag and the scale prefix, which stays
    // null for the others. The default lets packaged products leave it out.
    bool pesado = false;
};

// The shelf's sections (GRUPO) and the units its products are sold in (UNIDADE), as the product
// form lists them.
struct GrupoDemo
{
    int codigo;
    const char* descricao;
};
// These codes become the keys of GRUPO, and the products refer to them by number, so renumbering a
// section moves its products. Section 10 is used by the T-shirt, which is registered apart from
// kProdutos.
const GrupoDemo kGrupos[] = {
    {1, "MERCEARIA"}, {2, "BEBIDAS"}, {3, "LATICINIOS E FRIOS"}, {4, "PADARIA"}, {5, "LIMPEZA"},
    {6, "HIGIENE"},   {7, "BAZAR"},   {8, "HORTIFRUTI"},         {9, "ACOUGUE"}, {10, "VESTUARIO"},
};
// Each pair is abbreviation and name. The order counts where units have numeric keys: UN becomes 1
// and KG 2, so new units belong at the end.
const char* const kUnidades[][2] = {{"UN", "UNIDADE"}, {"KG", "QUILOGRAMA"}, {"DZ", "DUZIA"}, {"CX", "CAIXA"},
                                    {"PC", "PECA"},    {"LT", "LITRO"},      {"G", "GRAMA"},  {"ML", "MILILITRO"}};

// IBPT approximate tax burden of each NCM used (national federal, imported federal, state,
// municipal), as the official table gives them: percentages with a decimal comma.
struct IbptDemo
{
    const char* ncm;
    const char* descricao;
    const char* nacional;
    const char* importado;
    // The municipal share has no field here, as the insert writes the same "0,00" for every row.
    const char* estadual;
};

// The position in this table is the product's code and the number inside its bar code: rice is 1
// and BANANA PRATA, the first weighed product, is 41. The kit refers to codes 1 to 4, so a row put
// in before them would change the basket. The 48 rows must also stay below kCodigoKit, or a shelf
// product would take the kit's code.
const ProdutoDemo kProdutos[] = {
    {"ARROZ TIPO 1 5KG", "UN", "10063021", "27.90", 1},
    {"FEIJAO CARIOCA 1KG", "UN", "07133319", "8.49", 1},
    {"ACUCAR CRISTAL 1KG", "UN", "17019900", "4.99", 1},
    {"OLEO DE SOJA 900ML", "UN", "15079011", "7.89", 1},
    {"CAFE TORRADO E MOIDO 500G", "UN", "09012100", "18.90", 1},
    {"MACARRAO ESPAGUETE 500G", "UN", "19021900", "4.29", 1},
    {"LEITE UHT INTEGRAL 1L", "UN", "04012010", "5.19", 3},
    {"MANTEIGA COM SAL 200G", "UN", "04051000", "12.90", 3},
    {"SAL REFINADO 1KG", "UN", "25010020", "2.49", 1},
    {"FARINHA DE TRIGO 1KG", "UN", "11010010", "5.49", 1},
    {"BISCOITO CREAM CRACKER 400G", "UN", "19053100", "5.99", 1},
    {"CHOCOLATE AO LEITE 90G", "UN", "18063210", "6.49", 1},
    {"AGUA MINERAL 500ML", "UN", "22011000", "1.99", 2},
    {"REFRIGERANTE COLA 2L", "UN", "22021000", "9.99", 2},
    {"SUCO DE UVA INTEGRAL 1L", "UN", "20096100", "14.90", 2},
    {"CERVEJA LATA 350ML", "UN", "22030000", "3.99", 2},
    {"MOLHO DE TOMATE 340G", "UN", "21032010", "2.99", 1},
    {"EXTRATO DE TOMATE 190G", "UN", "20029090", "3.49", 1},
    {"MILHO VERDE LATA 170G", "UN", "20058000", "3.79", 1},
    {"ERVILHA LATA 170G", "UN", "20054000", "3.59", 1},
    {"ATUM EM OLEO 170G", "UN", "16041410", "9.49", 1},
    {"SARDINHA EM OLEO 125G", "UN", "16041310", "5.29", 1},
    {"OVOS BRANCOS DUZIA", "DZ", "04072100", "11.90", 3},
    {"IOGURTE NATURAL 170G", "UN", "04031000", "3.29", 3},
    {"QUEIJO PRATO FATIADO 150G", "UN", "04069010", "10.90", 3},
    {"PAO DE FORMA 500G", "UN", "19059010", "8.99", 4},
    {"DETERGENTE LIQUIDO 500ML", "UN", "34022000", "2.79", 5},
    {"SABAO EM PO 1KG", "UN", "34022000", "15.90", 5},
    {"AMACIANTE 2L", "UN", "38099190", "12.49", 5},
    {"AGUA SANITARIA 1L", "UN", "28289011", "3.99", 5},
    {"SABONETE 85G", "UN", "34011190", "2.29", 6},
    {"SHAMPOO 350ML", "UN", "33051000", "13.90", 6},
    {"CREME DENTAL 90G", "UN", "33061000", "4.99", 6},
    {"ESCOVA DENTAL MACIA", "UN", "96032100", "6.90", 6},
    {"PAPEL HIGIENICO 12 ROLOS", "UN", "48181000", "19.90", 6},
    {"PAPEL TOALHA 2 ROLOS", "UN", "48182000", "7.49", 5},
    {"DESODORANTE AEROSSOL 150ML", "UN", "33072010", "14.99", 6},
    {"PILHA ALCALINA AA 2UN", "UN", "85061019", "11.90", 7},
    {"LAMPADA LED 9W", "UN", "85395000", "9.90", 7},
    {"CANETA ESFEROGRAFICA AZUL", "UN", "96081000", "1.79", 7},
    {"BANANA PRATA KG", "KG", "08039000", "5.98", 8, true},
    {"MACA GALA KG", "KG", "08081000", "9.98", 8, true},
    {"TOMATE KG", "KG", "07020000", "7.49", 8, true},
    {"BATATA KG", "KG", "07019000", "5.49", 8, true},
    {"CEBOLA KG", "KG", "07031019", "4.99", 8, true},
    {"CARNE MOIDA BOVINA KG", "KG", "02013000", "39.90", 9, true},
    {"PEITO DE FRANGO KG", "KG", "02071400", "21.90", 9, true},
    {"QUEIJO MUSSARELA KG", "KG", "04061010", "49.90", 3, true},
};

// One row for each NCM, not for each product: detergent and washing powder share 34022000, which
// appears once. The T-shirt's 61091000 and the kit's 21069090 are here too, although those
// products are not in kProdutos.
const IbptDemo kIbpt[] = {
    {"10063021", "Arroz semibranqueado ou branqueado, nao parboilizado", "4,20", "4,20", "7,00"},
    {"07133319", "Feijao comum, preto ou de cor", "4,20", "4,20", "7,00"},
    {"17019900", "Outros acucares de cana", "13,45", "15,45", "18,00"},
    {"15079011", "Oleo de soja refinado, em recipientes", "4,20", "4,20", "7,00"},
    {"09012100", "Cafe torrado, nao descafeinado", "4,20", "4,20", "7,00"},
    {"19021900", "Outras massas alimenticias nao cozidas", "9,25", "11,25", "12,00"},
    {"04012010", "Leite UHT", "4,20", "4,20", "7,00"},
    {"04051000", "Manteiga", "13,45", "15,45", "18,00"},
    {"25010020", "Sal de mesa", "13,45", "15,45", "7,00"},
    {"11010010", "Farinha de trigo", "4,20", "4,20", "7,00"},
    {"19053100", "Bolachas e biscoitos adicionados de edulcorante", "9,25", "11,25", "18,00"},
    {"18063210", "Chocolate em barras, tabletes ou paus, recheados", "13,45", "15,45", "18,00"},
    {"22011000", "Aguas minerais e aguas gaseificadas", "13,45", "15,45", "18,00"},
    {"22021000", "Aguas adicionadas de acucar (refrigerantes)", "16,37", "18,37", "18,00"},
    {"20096100", "Suco de uva, valor Brix nao superior a 30", "13,45", "15,45", "18,00"},
    {"22030000", "Cervejas de malte", "21,75", "23,75", "25,00"},
    {"21032010", "Ketchup e outros molhos de tomate", "13,45", "15,45", "18,00"},
    {"20029090", "Tomates preparados ou conservados, outros", "13,45", "15,45", "18,00"},
    {"20058000", "Milho doce preparado ou conservado", "13,45", "15,45", "18,00"},
    {"20054000", "Ervilhas preparadas ou conservadas", "13,45", "15,45", "18,00"},
    {"16041410", "Atuns preparados ou conservados", "13,45", "15,45", "18,00"},
    {"16041310", "Sardinhas preparadas ou conservadas", "13,45", "15,45", "18,00"},
    {"04072100", "Ovos frescos de galinha", "0,00", "0,00", "0,00"},
    {"04031000", "Iogurte", "13,45", "15,45", "18,00"},
    {"04069010", "Queijo com teor de umidade inferior a 36%", "13,45", "15,45", "18,00"},
    {"19059010", "Pao de forma", "4,20", "4,20", "7,00"},
    {"34022000", "Preparacoes para lavagem, acondicionadas para venda a retalho", "13,45", "15,45", "18,00"},
    {"38099190", "Outros agentes de apresto ou de acabamento", "13,45", "15,45", "18,00"},
    {"28289011", "Hipoclorito de sodio", "13,45", "15,45", "18,00"},
    {"34011190", "Sabonetes de toucador", "13,45", "15,45", "18,00"},
    {"33051000", "Xampus", "13,45", "15,45", "18,00"},
    {"33061000", "Dentifricios", "4,20", "4,20", "18,00"},
    {"96032100", "Escovas de dentes", "4,20", "4,20", "18,00"},
    {"48181000", "Papel higienico", "4,20", "4,20", "12,00"},
    {"48182000", "Lencos e toalhas de mao", "13,45", "15,45", "18,00"},
    {"33072010", "Desodorantes corporais liquidos", "13,45", "15,45", "25,00"},
    {"85061019", "Pilhas de dioxido de manganes, alcalinas", "15,60", "17,60", "18,00"},
    {"85395000", "Lampadas de diodos emissores de luz (LED)", "15,60", "17,60", "18,00"},
    {"96081000", "Canetas esferograficas", "15,60", "17,60", "18,00"},
    {"08039000", "Bananas frescas", "0,00", "0,00", "0,00"},
    {"08081000", "Macas frescas", "0,00", "0,00", "0,00"},
    {"07020000", "Tomates frescos ou refrigerados", "0,00", "0,00", "0,00"},
    {"07019000", "Batatas frescas, outras", "0,00", "0,00", "0,00"},
    {"07031019", "Cebolas frescas, outras", "0,00", "0,00", "0,00"},
    {"02013000", "Carnes de bovino desossadas, frescas ou refrigeradas", "0,00", "0,00", "7,00"},
    {"02071400", "Pedacos e miudezas de galos e galinhas, congelados", "0,00", "0,00", "7,00"},
    {"04061010", "Queijo mussarela", "13,45", "15,45", "18,00"},
    {"61091000", "Camisetas de malha, de algodao", "13,45", "15,45", "18,00"},
    {"21069090", "Outras preparacoes alimenticias", "13,45", "15,45", "18,00"},
};

// EAN-13 of the demo shop: the country prefix 789, the shop's number 12345 and the item.
QString ean13(int item)
{
    // Eight fixed digits and the item padded to four make the twelve that come before the check
    // digit. Item 1 gives 789123450001 and, with its digit 4, 7891234500014. The padding sets a
    // minimum width only, so an item above 9999 would make the code too long.
    const QString semDigito = QStringLiteral("78912345%1").arg(item, 4, 10, QLatin1Char('0'));
    return semDigito + QString::number(demonstracao::DigitoGtin(semDigito));
}

// Only composes a path under the demo folder; nothing is created on disk. cleanPath() removes the
// doubled slash when o.pasta already ends in one.
QString pasta(const TOpcoesLojaDemonstracao& o, const char* nome)
{
    return QDir::cleanPath(o.pasta + QLatin1Char('/') + QString::fromLatin1(nome));
}

// Adds the final slash only where it is missing, so a folder given either way is stored in the
// same form.
QString comBarra(const QString& p)
{
    return p.endsWith(QLatin1Char('/')) ? p : p + QLatin1Char('/');
}

// The kit and the T-shirt sit well past the 48 codes of the shelf, leaving room for it to grow.
constexpr int kCodigoKit = 90;
constexpr int kCodigoGrade = 91;
// User 1 comes with the base data and is only updated below, so the cashier takes the next code.
constexpr int kCodigoCaixa = 2;

} // namespace

// Weights alternate 3 and 1 starting from the rightmost digit, which makes the same loop serve
// every GTIN length. For 789123450001 the digits with weight 3 (1, 0, 5, 3, 1, 8) give 54 and the
// others 22, in all 76, so the check digit is 4. The input must hold digits only, without the
// check digit: digitValue() gives -1 for any other character.
int demonstracao::DigitoGtin(const QString& semDigito)
{
    int soma = 0;
    const int n = int(semDigito.size());
    for (int i = 0; i < n; ++i) {
        const int d = semDigito.at(n - 1 - i).digitValue();
        soma += (i % 2 == 0) ? d * 3 : d;
    }
    // The outer remainder is for sums that are already a multiple of ten: 80 would give 10 - 0 =
    // 10, which has to become 0.
    return (10 - soma % 10) % 10;
}

// Returns true when it has written a new key and false when the file was already there, which is
// then left as it is. That makes it fit to be called at every setup. Failing to generate or to
// write the key throws.
bool demonstracao::CriarChaveSeloZap()
{
    const QString arquivo = TCofre::ArquivoChaveSeloZap();
    if (QFileInfo::exists(arquivo)) return false;
    unsigned char bruta[32];
    // RAND_bytes() returns 1 on success; with any other result the buffer must not be used as a
    // key.
    if (RAND_bytes(bruta, int(sizeof bruta)) != 1)
        throw EFiscException("não foi possível gerar a chave do selo das mensagens do WhatsApp");
    // The 32 bytes become 64 hexadecimal characters, and the newline added below makes the file
    // content 65 bytes long.
    QByteArray chave = QByteArray(reinterpret_cast<const char*>(bruta), int(sizeof bruta)).toHex();
    // Unlike a plain memset() on a buffer that is no longer read, this call is not optimised away,
    // so the key does not linger on the stack.
    OPENSSL_cleanse(bruta, sizeof bruta);
    chave += '\n';
    // The result is kept instead of tested at once, so that the text form of the key is wiped on
    // the failure path too, before the throw.
    const bool ok = TCofre::Gravar(arquivo, chave);
    OPENSSL_cleanse(chave.data(), size_t(chave.size()));
    if (!ok) throw EFiscException("não foi possível gravar " + arquivo.toStdString());
    return true;
}

// Every write up to t.Confirma() belongs to one unit, and its order follows the references: a city
// before the company that names it, chart entries before the company points at them, shelf
// products before the kit made of them. An exception on the way leaves the function before
// anything is confirmed.
TLojaDemonstracao CompletarLojaDemonstracao(TDados& dados, const TOpcoesLojaDemonstracao& o)
{
    TLojaDemonstracao r;
    r.loginCaixa = QStringLiteral("CAIXA");
    r.senhaCaixa = o.senhaCaixa.trimmed().toUpper(); // the login field types upper case
    if (r.senhaCaixa.isEmpty()) {
        // The alphabet has 32 characters and leaves out I, O, 0 and 1, which are easily mistaken
        // for one another when read aloud or copied. It holds capitals only, to agree with the
        // upper case applied to a given password. Each of the eight characters is drawn from the
        // system's random source.
        static const QString letras = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
        for (int i = 0; i < 8; ++i) r.senhaCaixa += letras[int(QRandomGenerator::system()->bounded(letras.size()))];
        // Tells the caller that the password was made up here and has to be shown to someone.
        r.senhaCaixaGerada = true;
    }
    // Just the place where the certificate is expected; this function does not create the file.
    // The same path goes into the fiscal settings and the PIX provider's row.
    r.arquivoCertificado = pasta(o, "pki/loja-demonstracao-a1.pfx");
    r.senhaCertificado = QStringLiteral("1234");
    // Digits only here, while the EMPRESA row below holds the same number with punctuation and
    // CHAVE_PIX repeats it plain. A change has to be made in all of them.
    r.cnpj = QStringLiteral("11222333000181");
    r.razaoSocial = QStringLiteral("LOJA DEMONSTRACAO LTDA");
    const QDate hoje = QDate::currentDate();
    // The SQL is decoded as UTF-8 because some of it holds accented text, such as the company's
    // TIPO 'JURÍDICA'.
    auto exec = [&](const char* sql, const QVariantList& p = {}) { dados.Executa(QString::fromUtf8(sql), p); };

    TransacaoDados t(dados.Conexao());

    // The company: São Paulo, simple national regime.
    exec(
        "UPDATE OR INSERT INTO CIDADE (CODIGO, DESCRICAO, UF, CODUF, COD_IBGE) VALUES (3550308, 'SAO PAULO', 'SP', 35, '3550308') "
        "MATCHING (CODIGO)");
    // An update, not an insert: company 1 must already exist, or nothing is written. The city was
    // stored just before, so ID_CIDADE has a row to refer to.
    exec(
        "UPDATE EMPRESA SET RAZAO = ?, FANTASIA = 'LOJA DEMONSTRACAO', CNPJ = '11.222.333/0001-81', IE = '110.042.490.114', "
        "ENDERECO = 'RUA DAS FLORES', NUMERO = '100', BAIRRO = 'CENTRO', COMPLEMENTO = NULL, ID_CIDADE = 3550308, "
        "CIDADE = 'SAO PAULO', COD_MUN_IBGE = 3550308, UF = 'SP', ID_UF = 35, CEP = '01001000', CODIGO_PAIS = 1058, "
        "FONE = '(11) 3333-4444', EMAIL = 'contato@loja-demonstracao.test', CRT = 1, CSOSN = '102', CFOP = '5102', "
        "INFORMAR_GTIN = 'S', ALIQ_IBS = 0.1, ALIQ_CBS = 0.9, OBSNFCE = 'Loja de demonstracao - volte sempre', "
        "CHAVE_PIX = '11222333000181', USA_TEF = 'S', EXIBE_F4 = 'S', COD_FPG_DINHEIRO = 1, DESCONTO_MAXIMO = 10, "
        "ACRESCIMO_MAXIMO = 0, EXIBE_ESTOQUE_FISCAL = 'N', PAGAMENTO_DINHEIRO = 'N', TRANSMITIR_CARTAO_AUTO = 'N', "
        "TIPO = 'JURÍDICA', CNAE = '4711302', NFE_SERIE = '1', USAR_NUMERO_INICIAL = 'N', EXIBE_RESUMO_CAIXA = 'S' "
        "WHERE CODIGO = 1",
        {r.razaoSocial});

    // The issue's settings: homologation, layout 4.00, QR code 2.00, OpenSSL and libxml2.
    const QString token = TCrypt::Crypt(QStringLiteral("C"), QString::fromLatin1(demonstracao::kCsc));
    // Encrypted once and used twice, in the fiscal settings and in the PIX provider's row, since
    // both name the same certificate file.
    const QString senhaCert = TCrypt::Crypt(QStringLiteral("C"), r.senhaCertificado);
    // The 24 values are bound by position: four for token and certificate, two schema folders,
    // eight NFC-e folders, seven NF-e folders and three for mail. A path column added in the
    // middle needs its value at the same place in the list, or every later folder shifts by one.
    // An empty mail password is stored as null and not as an encrypted empty text.
    exec(
        "UPDATE VENDAS_PARAMETROS SET AMBIENTE = 1, VERSAONFE = 3, VERSAOQRCODE = 2, MODELODF = 1, UF = 'SP', "
        "IDTOKEN = ?, TOKEN = ?, CAMINHO_CERTIFICADO = ?, SENHACERTIFICADO = ?, "
        "TIPO_EMISSAO = 1, CRYPTLIB = 1, HTTPLIB = 3, XMLSIGN = 4, SSL_TIPO = 5, FORMAEMISSAO = 0, "
        "AGUARDAR = 5, TENTATIVAS = 3, INTERVALO = 3, AJUSTARAUTO = 'S', SALVARSOAP = 'N', VISUALIZAR = 'N', LITERAL = 'N', "
        "PASTAMENSAL = 'S', EMISSAOPATHNFE = 'S', ATUALIZARXML = 'S', "
        "FORMATOALERTA = 'TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.', SERIE = '1', SERIE_NFE = 1, "
        "PATHSCHEMAS = ?, PATHSCHEMAS_NFE = ?, PATHSALVAR = ?, PATHNFE = ?, PATHCAN = ?, PATHCCE = ?, PATHEVENTO = ?, "
        "PATHINUTI = ?, PATHPDF = ?, PATHDPEC = ?, PATHSALVARNFE = ?, PATHENVIADA_NFE = ?, PATHCAN_NFE = ?, PATHCCE_NFE = ?, "
        "PATHEVENTO_NFE = ?, PATHINUTI_NFE = ?, PATHPDF_NFE = ?, "
        "MODELO_BALANCA = 1, PREFIXO_BALANCA = '2', BAL_POS_VALOR = 7, BAL_TAM_VALOR = 6, ZERO_BALANCA = 5, "
        "EMAILHOST = '127.0.0.1', EMAILPORTA = ?, EMAILUSER = ?, EMAILSENHA = ?, EMAILSSL = 'N', "
        "EMAILTLS = 'N', CLIENTE_PADRAO = 1, VENDEDOR_PADRAO = 1, TIPO_APLICATIVO = 'N' "
        "WHERE EMPRESA = 1",
        {QString::fromLatin1(demonstracao::kIdCsc),
         token,
         r.arquivoCertificado,
         senhaCert,
         comBarra(o.pastaSchemas),
         comBarra(o.pastaSchemas),
         pasta(o, "nfce/xml"),
         pasta(o, "nfce/enviadas"),
         pasta(o, "nfce/cancelamento"),
         pasta(o, "nfce/cce"),
         pasta(o, "nfce/evento"),
         pasta(o, "nfce/inutilizacao"),
         pasta(o, "nfce/pdf"),
         pasta(o, "nfce/epec"),
         pasta(o, "nfe/xml"),
         pasta(o, "nfe/enviadas"),
         pasta(o, "nfe/cancelamento"),
         pasta(o, "nfe/cce"),
         pasta(o, "nfe/evento"),
         pasta(o, "nfe/inutilizacao"),
         pasta(o, "nfe/pdf"),
         QString::number(o.portaSmtp),
         o.emailUsuario,
         o.emailSenha.isEmpty() ? QVariant() : QVariant(TCrypt::Crypt(QStringLiteral("C"), o.emailSenha))});
    // Has to agree with the PREFIXO_BALANCA set above and with the "2" that starts each weighed
    // product's prefix. For product 41 that prefix is "200041", six characters, so the value
    // starts at character 7 and its six digits leave the thirteenth for the check digit, as
    // BAL_POS_VALOR and BAL_TAM_VALOR say.
    exec("UPDATE CONFIG SET PREFIXO_BALANCA = '2'");

    // NFS-e: the national standard in homologation, its files in the demo folder, the official schemas beside
    // the NF-e's.
    exec("UPDATE VENDAS_PARAMETROS SET PATH_NFSE = ?, PATH_SCHEMA_NFSE = ? WHERE EMPRESA = 1",
         {pasta(o, "nfse"), QDir::cleanPath(QDir(o.pastaSchemas).filePath(QStringLiteral("../nfse-nacional")))});
    exec("UPDATE EMPRESA SET NFSE_AMBIENTE = 1, NFSE_SERIE_RPS = '1', NFSE_CIND_OP = '050101' WHERE CODIGO = 1");

    // CT-e: series 1 in homologation, its files in the demo folder, the official CT-e schemas.
    exec("UPDATE VENDAS_PARAMETROS SET CTE_SERIE = '1', PATH_SCHEMA_CTE = ?, PATH_SALVAR_CTE = ?, PATH_ENVIADAS_CTE = ?, "
         "PATH_EVENTO_CTE = ?, PATH_PDF_CTE = ? WHERE EMPRESA = 1",
         {comBarra(QDir::cleanPath(QDir(o.pastaSchemas).filePath(QStringLiteral("../cte/v4.00_NT2025.001_v1.10")))),
          pasta(o, "cte/xml"), pasta(o, "cte/enviadas"), pasta(o, "cte/evento"), pasta(o, "cte/pdf")});

    // PIX: the company's key charged through the training provider, in its test environment only.
    const QString pix = QStringLiteral("https://127.0.0.1:%1").arg(o.portaPix);
    // API_PIX_BANCO must hold the same code as the PIX_PSP_CONFIG row written next, as that code
    // is the link between the company and its provider.
    exec("UPDATE EMPRESA SET API_PIX_BANCO = ?, API_PIX_AMBIENTE = '1' WHERE CODIGO = 1", {demonstracao::kPspPix});
    // Reuses the company's certificate and its encrypted password. The production address is left
    // null, so this row offers addresses on the local machine alone. A charge is given 600
    // seconds, ten minutes.
    exec("UPDATE OR INSERT INTO PIX_PSP_CONFIG (CODIGO, DESCRICAO, CLIENT_ID, CLIENT_SECRET, CHAVE_PIX, ARQ_PFX, "
         "SENHA_PFX, URL_SANDBOX, URL_TOKEN, URL_PRODUCAO, EXPIRACAO_SEG) VALUES (?, 'SANDBOX DE TREINAMENTO', ?, ?, "
         "'11222333000181', ?, ?, ?, ?, NULL, 600) MATCHING (CODIGO)",
         {demonstracao::kPspPix, o.pixClientId, TCrypt::Crypt(QStringLiteral("C"), o.pixClientSecret),
          r.arquivoCertificado, senhaCert, pix + QStringLiteral("/api"), pix + QStringLiteral("/oauth/token")});

    // The product form's web look-ups through the training stand-ins.
    if (o.portaWeb > 0) {
        // One local port serves all five look-ups, told apart by their path. With a port of 0 or
        // less the block is skipped and CONFIG keeps the addresses it had.
        const QString web = QStringLiteral("https://127.0.0.1:%1").arg(o.portaWeb);
        exec("UPDATE CONFIG SET URL_COSMOS = ?, URL_COSMOS_SITE = ?, URL_COSMOS_IMAGEM = ?, URL_PROXY_IMAGEM = ?, "
             "URL_PESQUISA_IMAGEM = ?",
             {web + QStringLiteral("/api"), web + QStringLiteral("/site"), web + QStringLiteral("/cosmosimg"),
              web + QStringLiteral("/proxy"), web + QStringLiteral("/busca")});
        // Without a token the column is not touched, so one that is already there is not
        // overwritten by an empty value.
        if (!o.tokenCosmos.isEmpty())
            exec("UPDATE EMPRESA SET TOKEN_COSMOS = ? WHERE CODIGO = 1",
                 {TCrypt::Crypt(QStringLiteral("C"), o.tokenCosmos)});
    }
    // Independent of portaWeb: the NCM prediction listens on a port of its own and may be set up
    // without the other look-ups.
    if (o.portaNcm > 0)
        exec("UPDATE CONFIG SET URL_PREDICAO_NCM = ?", {QStringLiteral("https://127.0.0.1:%1").arg(o.portaNcm)});

    // Money: the general cash (account 1), two registers the counter opens with F2, a bank, the chart
    // entries the company's movements are booked under, and the company pointing at them.
    exec("UPDATE OR INSERT INTO CONTAS (CODIGO, DESCRICAO, EMPRESA, SITUACAO, ATIVO, TIPO) "
         "VALUES (1, 'CAIXA GERAL', 1, 'F', 'S', 'X') MATCHING (CODIGO)");
    // TIPO tells the accounts apart: 'S' for the two registers, 'X' for the general cash and 'B'
    // for the bank. Matching on the code updates an account the base data already made instead of
    // adding a second one.
    exec("UPDATE OR INSERT INTO CONTAS (CODIGO, DESCRICAO, EMPRESA, SITUACAO, ATIVO, TIPO) "
         "VALUES (2, 'CAIXA 01', 1, 'F', 'S', 'S') MATCHING (CODIGO)");
    exec("UPDATE OR INSERT INTO CONTAS (CODIGO, DESCRICAO, EMPRESA, SITUACAO, ATIVO, TIPO) "
         "VALUES (3, 'CAIXA 02', 1, 'F', 'S', 'S') MATCHING (CODIGO)");
    exec("UPDATE OR INSERT INTO CONTAS (CODIGO, DESCRICAO, EMPRESA, ATIVO, TIPO) "
         "VALUES (4, 'BANCO DEMONSTRACAO', 1, 'S', 'B') MATCHING (CODIGO)");
    struct Plano
    {
        int codigo;
        const char* conta;
        const char* dc;
        const char* descricao;
    };
    // The codes are fixed because the EMPRESA update after the loop names them one by one: 1 for
    // opening, 2 for sales, 3 and 4 for transfers in and out, 8 to 11 for card fees, returns,
    // customer accounts and withdrawals. Codes 5 to 7 are entries that update does not point at.
    // Renumbering a row means changing that update as well.
    const Plano planos[] = {
        {1, "1.01", "D", "ABERTURA DE CAIXA"},
        {2, "3.01", "C", "VENDAS"},
        {3, "1.02", "C", "TRANSFERENCIA ENTRADA"},
        {4, "1.03", "D", "TRANSFERENCIA SAIDA"},
        {5, "1.04", "D", "SUPRIMENTO DE CAIXA"},
        {6, "1.05", "C", "SANGRIA DE CAIXA"},
        {7, "4.01", "D", "DESPESAS GERAIS"},
        {8, "4.02", "D", "TAXAS DE CARTAO"},
        {9, "4.03", "D", "DEVOLUCOES"},
        {10, "3.02", "C", "RECEBIMENTO FICHA DE CLIENTE"},
        {11, "4.04", "D", "RETIRADA DE DINHEIRO"},
    };
    for (const Plano& p : planos)
        exec("UPDATE OR INSERT INTO PLANO (CODIGO, CONTA_COMPLETA, DC, DESCRICAO, FKEMPRESA) VALUES (?, ?, ?, ?, 1) "
             "MATCHING (CODIGO)",
             {p.codigo, QString::fromLatin1(p.conta), QString::fromLatin1(p.dc), QString::fromLatin1(p.descricao)});
    exec("UPDATE EMPRESA SET ID_CAIXA_GERAL = 1, ID_PLANO_ABERTURA = 1, ID_PLANO_VENDA = 2, "
         "ID_PLANO_TRANSFERENCIA_C = 3, ID_PLANO_TRANSFERENCIA_D = 4, ID_PLANO_TAXA_CARTAO = 8, "
         "ID_PLANO_CONTA_DEVOLUCAO = 9, ID_PLA_CONTA_FICHA_CLI = 10, ID_PLANO_CONTA_RETIRADA = 11 WHERE CODIGO = 1");

    // The cashier, tied to the salesperson.
    exec(
        "INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA, ATIVO, SUPERVISOR, FK_VENDEDOR) VALUES (?, ?, ?, 'C', 'S', 'N', 1)",
        {kCodigoCaixa, r.loginCaixa, TDados::ProtegeSenha(r.senhaCaixa)});
    // Both users now share salesperson 1, who is not created here and therefore has to come with
    // the base data.
    exec("UPDATE USUARIOS SET FK_VENDEDOR = 1 WHERE CODIGO = 1");

    // Payment methods: the only ones of the shop.
    exec("DELETE FROM FORMA_PAGAMENTO");
    struct Forma
    {
        int codigo;
        const char* descricao;
        const char* tipo;
        const char* geracr;
        const char* tef;
    };
    // Cash has to keep code 1, as COD_FPG_DINHEIRO in the company row points at it. The tipo
    // letters must differ from one another, because each also becomes the method's shortcut key.
    const Forma formas[] = {
        {1, "DINHEIRO", "D", "X", "N"},      {2, "PIX", "I", "N", "N"},          {3, "CARTAO CREDITO", "C", "R", "S"},
        {4, "CARTAO DEBITO", "E", "R", "S"}, {5, "CREDITO LOJA", "F", "S", "N"},
    };
    // f.tipo is bound twice, as TIPO and as ATALHO, and the tef flag also decides ECARTAO, so
    // exactly the two card methods are marked as cards. The QByteArray makes the comparison one of
    // text; == between two char pointers would compare addresses.
    for (const Forma& f : formas)
        exec(
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, ATALHO, PARCELAS, INTERVALO, DIAS, TAXA, "
            "USA_TEF, USA_SUPERTEF, TIPO_FINANCIAMENTOTEF, ECARTAO) VALUES (?, ?, ?, ?, 'S', ?, 1, 30, 30, 0, ?, 'N', 1, ?)",
            {f.codigo, QString::fromLatin1(f.descricao), QString::fromLatin1(f.tipo), QString::fromLatin1(f.geracr),
             QString::fromLatin1(f.tipo), QString::fromLatin1(f.tef),
             QString::fromLatin1(QByteArray(f.tef) == "S" ? "S" : "N")});

    // What the product form lists: the units (keyed by their abbreviation where the table is, else
    // numbered with the abbreviation as description, as older databases keep them), a brand and
    // the shelf's sections.
    const bool unidadePorSigla =
        dados
            .Valor(QStringLiteral("SELECT FIRST 1 F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
                                  "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE TRIM(R.RDB$RELATION_NAME) = 'UNIDADE' "
                                  "AND TRIM(R.RDB$FIELD_NAME) = 'CODIGO'"))
            .toInt() == 37;
    // The query above asks Firebird for the type of UNIDADE.CODIGO, and 37 is its VARCHAR. With a
    // text key the first row is ('UN', 'UNIDADE'); with a numeric one it is (1, 'UN'), numbered by
    // the order of kUnidades from 1.
    int numeroUnidade = 0;
    for (const auto& u : kUnidades) {
        ++numeroUnidade;
        if (unidadePorSigla)
            exec("UPDATE OR INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES (?, ?) MATCHING (CODIGO)",
                 {QString::fromLatin1(u[0]), QString::fromLatin1(u[1])});
        else
            exec("UPDATE OR INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES (?, ?) MATCHING (CODIGO)",
                 {numeroUnidade, QString::fromLatin1(u[0])});
    }
    exec("UPDATE OR INSERT INTO MARCA (CODIGO, DESCRICAO) VALUES (1, 'DIVERSOS') MATCHING (CODIGO)");
    // Must hold every section the products name, since their rows store just the code.
    for (const GrupoDemo& g : kGrupos)
        exec("UPDATE OR INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (?, ?) MATCHING (CODIGO)",
             {g.codigo, QString::fromLatin1(g.descricao)});

    // Products. The single product of the base data becomes the first of the shelf.
    exec("DELETE FROM PRODUTO");
    // Stores one product with the shop's common tax data and a stock of 500. The one price is
    // bound three times, for sale, cost and average cost. A weighed product gets "2" and its code
    // padded to five digits as scale prefix, so 41 becomes "200041"; the others get null. The unit
    // is written as its abbreviation whichever way the UNIDADE table is keyed.
    auto produto = [&](int codigo, const QString& descricao, const QString& unidade, const QString& ncm,
                       const QString& preco, const QString& barra, int grupo, bool pesado) {
        exec(
            "INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, PR_VENDA, PR_CUSTO, E_MEDIO, QTD_ATUAL, QTD_FISCAL, "
            "CODBARRA, UNIDADE, NCM, CFOP, ORIGEM, CSTICMS, CSOSN, CSTS, ALIQ_ICM, ALIQ_PIS, ALIQ_COF, GRADE, SERIAL, COMPOSICAO, "
            "FABRICADO, SERVICO, PRODUTO_PESADO, PREFIXO_BALANCA, EFISCAL, DT_CADASTRO, CST_IBS_CBS, CCLASSTRIB, GRUPO, "
            "FK_MARCA) "
            "VALUES (?, ?, 1, 'S', ?, ?, ?, 500, 500, ?, ?, ?, '5102', '0', '000', '102', '01', 0, 0.65, 3, 'N', 'N', 'N', "
            "'N', 'N', ?, ?, 'S', ?, '000', '000001', ?, 1)",
            {codigo, descricao, preco, preco, preco, barra, unidade, ncm, QString::fromLatin1(pesado ? "S" : "N"),
             pesado ? QVariant(QStringLiteral("2%1").arg(codigo, 5, 10, QLatin1Char('0'))) : QVariant(), hoje, grupo});
    };
    // Raised before each use, so the first product is 1 and its code and bar code carry the same
    // number.
    int codigo = 0;
    for (const ProdutoDemo& p : kProdutos) {
        ++codigo;
        produto(codigo, QString::fromLatin1(p.descricao), QString::fromLatin1(p.unidade), QString::fromLatin1(p.ncm),
                QString::fromLatin1(p.preco), ean13(codigo), p.grupo, p.pesado);
    }
    // A kit: the basic basket, made of four products of the shelf.
    produto(kCodigoKit, QStringLiteral("CESTA BASICA KIT"), QStringLiteral("UN"), QStringLiteral("21069090"),
            QStringLiteral("45.00"), ean13(kCodigoKit), 1, false);
    // The insert above marks every product as neither composed nor sized, so the kit is switched
    // on afterwards.
    exec("UPDATE PRODUTO SET COMPOSICAO = 'S' WHERE CODIGO = ?", {kCodigoKit});
    // Pairs of product code and quantity: one rice, two beans, one sugar and one oil. Bought
    // singly they come to 57.76, against 45.00 for the kit.
    const int componentes[][2] = {{1, 1}, {2, 2}, {3, 1}, {4, 1}};
    // The quantity is bound before the code because it comes first in the SQL, hence c[1] ahead of
    // c[0]. The price is copied from the product at that moment and is the price of one unit:
    // beans store 8.49, not 16.98. If a component were missing the SELECT would find no row and
    // nothing would be inserted, so the shelf has to be in place first.
    for (const auto& c : componentes)
        exec("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE, PRECO) "
             "SELECT ?, CODIGO, ?, PR_VENDA FROM PRODUTO WHERE CODIGO = ?",
             {kCodigoKit, c[1], c[0]});
    // A product in sizes, each size with its own bar code.
    produto(kCodigoGrade, QStringLiteral("CAMISETA ALGODAO BASICA"), QStringLiteral("UN"), QStringLiteral("61091000"),
            QStringLiteral("39.90"), ean13(kCodigoGrade), 10, false);
    // As with the kit, the size grid is switched on after the common insert, here together with
    // stock control by size.
    exec("UPDATE PRODUTO SET GRADE = 'S', CONTROLA_ESTOQUE_GRADE = 'S' WHERE CODIGO = ?", {kCodigoGrade});
    const char* tamanhos[] = {"P", "M", "G"};
    // Numbers the sizes from 1, both as key and within the bar code. Size P is item 91 * 10 + 1 =
    // 911, M is 912 and G is 913, so none of them meets the shirt's own item 91 or one of the
    // shelf.
    int grade = 0;
    for (const char* tam : tamanhos) {
        ++grade;
        exec("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, TAMANHO, COR, CODBARRAS, PRECO, QTD) "
             "VALUES (?, ?, ?, ?, 'BRANCA', ?, 39.90, 20)",
             {grade, kCodigoGrade, QStringLiteral("CAMISETA BRANCA ") + QString::fromLatin1(tam),
              QString::fromLatin1(tam), ean13(kCodigoGrade * 10 + grade)});
    }

    exec("DELETE FROM IBPT");
    // The validity runs from the first to the last day of the current year, written as
    // day/month/year text. A shop set up this year therefore holds rates that end with the year.
    for (const IbptDemo& i : kIbpt)
        exec(
            "INSERT INTO IBPT (CODIGO, EX, TIPO, DESCRICAO, NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL, "
            "VIGENCIAINICIO, VIGENCIAFIM, CHAVE, VERSAO, FONTE) VALUES (?, '', '0', ?, ?, ?, ?, '0,00', ?, ?, 'DEMO', '26.2.A', "
            "'IBPT/empresometro.com.br')",
            {QString::fromLatin1(i.ncm), QString::fromLatin1(i.descricao), QString::fromLatin1(i.nacional),
             QString::fromLatin1(i.importado), QString::fromLatin1(i.estadual),
             QDate(hoje.year(), 1, 1).toString(QStringLiteral("dd/MM/yyyy")),
             QDate(hoje.year(), 12, 31).toString(QStringLiteral("dd/MM/yyyy"))});

    // Customers: two people with CPF and a company with CNPJ, besides the walk-in customer.
    struct Cliente
    {
        int codigo;
        const char* nome;
        const char* tipo;
        const char* documento;
        const char* ie;
    };
    // Codes start at 2 because 1 is the walk-in customer, the CLIENTE_PADRAO of the settings; the
    // supplier below takes 5. The three share one address and a limit of 500, and the name serves
    // as trade name too.
    const Cliente clientes[] = {
        {2, "MARIA DA SILVA", "FISICA", "529.982.247-25", ""},
        {3, "JOAO PEREIRA SANTOS", "FISICA", "111.444.777-35", ""},
        {4, "MERCADINHO BOA VISTA LTDA", "JURIDICA", "11.444.777/0001-61", "ISENTO"},
    };
    for (const Cliente& c : clientes)
        exec(
            "INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, TIPO, CNPJ, IE, CLI, FORN, ATIVO, EMPRESA, ENDERECO, NUMERO, BAIRRO, "
            "CODMUN, MUNICIPIO, UF, CEP, EMAIL1, DT_CADASTRO, LIMITE) "
            "VALUES (?, ?, ?, ?, ?, ?, 'S', 'N', 'S', 1, 'AVENIDA PAULISTA', '1000', 'BELA VISTA', 3550308, 'SAO PAULO', 'SP', "
            "'01310100', ?, ?, 500)",
            {c.codigo, QString::fromLatin1(c.nome), QString::fromLatin1(c.nome), QString::fromLatin1(c.tipo),
             QString::fromLatin1(c.documento), QString::fromLatin1(c.ie),
             QStringLiteral("cliente%1@loja-demonstracao.test").arg(c.codigo), hoje});
    // A supplier, so that purchases and payables have a creditor on the first day.
    exec("INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, TIPO, CNPJ, IE, CLI, FORN, ATIVO, EMPRESA, ENDERECO, NUMERO, BAIRRO, "
         "CODMUN, MUNICIPIO, UF, CEP, EMAIL1, DT_CADASTRO) "
         "VALUES (5, 'DISTRIBUIDORA DEMONSTRACAO LTDA', 'DISTRIBUIDORA DEMO', 'JURIDICA', '11.222.333/0001-81', 'ISENTO', "
         "'N', 'S', 'S', 1, 'RUA DOS ATACADISTAS', '50', 'BRAS', 3550308, 'SAO PAULO', 'SP', '03001000', "
         "'fornecedor@loja-demonstracao.test', ?)",
         {hoje});

    // The counter: this computer's terminal (made by the base data).
    exec("UPDATE VENDAS_TERMINAIS SET EXIBE_F3 = 'S', EXIBE_F4 = 'S', EXIBE_F5 = 'S', EXIBE_F6 = 'S', EXIBE_F7 = 'S', "
         "IMPRIME = 'S', IMPRIME_PREVIEW = 'N', TIPOIMPRESSORA = '2', MODELO = 'EPSON', PORTA = ?, COLUNAS = 48, "
         "LARGURA_BOBINA = 80, LINHAS_ENTRE_CUPOM = '3', ESPACO_ENTRE_LINHAS = '0', NVIAS = 1, USAGAVETA = 'N', "
         "SERIE = '1', CONTINGENCIA = 'N', FLAG = '', USA_TEF = 'S', TEF_APLICACAO = 'LOJA DEMONSTRACAO', "
         "TEF_VERSAO = '1.0', TEF_REGISTRO = '00000001', TEF_CONFIRMA_TRANS_AUTO = 'S', TEF_VIA_CLIENTE = 0, "
         "TEF_GERENCIADOR = ?, TEF_TRANSACAO_PENDENTE = '0', TEF_PENDENCIA_INICIALIZACAO = '1', "
         "USAR_NUMERO_INICIAL = 'N', LER_PESO = 'N', TARNELO = 'S', EH_CAIXA = 'S' WHERE NOME = ?",
         {QStringLiteral("TCP:127.0.0.1:%1").arg(o.portaImpressora), QString::number(int(tefSimulador)),
          TDados::Getcomputer()});

    // The restaurant's tables, free, shown by a terminal in restaurant mode.
    for (int mesa = 1; mesa <= 12; ++mesa)
        exec("INSERT INTO MESAS (CODIGO, DESCRICAO, SITUACAO, FK_VENDA, FK_EMPRESA, TOTAL) VALUES (?, 'MESA', 'L', 0, 1, 0)",
             {mesa});

    // Confirms all the rows before the sequences are touched. Firebird's generators stand outside
    // transaction control, so one moved earlier would keep its new value even if the rows were
    // rolled back.
    t.Confirma();
    // The keys written here are the sequences' too: the next product registered is 92, not 1.
    AlinharSequencia(dados, QStringLiteral("PESSOA"));
    AlinharSequencia(dados, QStringLiteral("PRODUTO"));
    // Not every database has a generator for these two tables, so GEN_GRUPO_ID and GEN_MARCA_ID
    // are looked up first. When the query finds none, Valor() gives an invalid value and that
    // table is skipped.
    for (const char* tabela : {"GRUPO", "MARCA"})
        if (dados
                .Valor(QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE TRIM(RDB$GENERATOR_NAME) = ?"),
                       {QStringLiteral("GEN_%1_ID").arg(QString::fromLatin1(tabela))})
                .isValid())
            AlinharSequencia(dados, QString::fromLatin1(tabela));
    // Closes the work done since t.Confirma(), that is, the alignment of the sequences. The
    // permissions are adjusted after it, when the new cashier is already stored.
    dados.Commit();
    dados.AjustaPermissoes();
    // The caller has to pass on the password from this result: the USUARIOS row holds what
    // TDados::ProtegeSenha() made of it, not the text itself.
    return r;
}
