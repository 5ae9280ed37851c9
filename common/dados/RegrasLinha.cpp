/*
 * Keeps a registry that maps a dataset name to its table, key, read statement and row rules, and
 * turns an entry into a working editor. The registry is filled on first use, and Registrar can add
 * or replace entries afterwards. Constructing a TConjuntoDados looks up its name, passes the table
 * data to TEditorRegistro and wraps the rules as hooks that receive the dataset itself. Rules
 * reach the database and shared values such as vCodGrupo through Dados(), and a detail reaches its
 * master row through Mestre(), which may be null.
 */
#include "common/dados/RegrasLinha.h"

#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/FiscException.h"
#include "common/dados/ChaveTabela.h"
#include "common/cripto/Crypt.h"
#include "common/dados/CifraCredenciais.h"
#include "common/dados/ExcecoesDados.h"
#include "common/dados/RegrasCaixa.h"

#include <QMutex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

namespace {

// Takes the day from the clock of TAmbiente rather than from the system directly, so the dates of
// new rows follow the program's own time.
QDate hoje()
{
    return TAmbiente::Atual().Agora().date();
}

// The company row may give no CODIGO (invalid or null); idEmpresa then stands in, so a new row
// still gets a company key.
QVariant empresaAtual(TDados& d)
{
    const QVariant c = d.Empresa(QStringLiteral("CODIGO"));
    return c.isValid() && !c.isNull() ? c : QVariant(d.idEmpresa);
}

void commit(TConjuntoDados& c)
{
    c.Dados().Commit();
}

// Key of a new row: the table's highest key plus one.
TRegrasConjunto::Regra chaveAoInserir(const QString& tabela)
{
    // The table name is captured by value because the rule is stored in the registry and runs long
    // after this call has returned. Only an insert is numbered; an edited row keeps its key.
    return [tabela](TConjuntoDados& c) {
        if (c.Estado() == TEstadoConjunto::dsInsert)
            c.Define(QStringLiteral("CODIGO"),
                     c.Dados().Numerador(tabela, QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {}));
    };
}

// Key of a new row of a table the counter also writes: from the table's sequence (ChaveNova).
TRegrasConjunto::Regra chaveDaSequenciaAoInserir(const QString& tabela)
{
    return [tabela](TConjuntoDados& c) {
        if (c.Estado() == TEstadoConjunto::dsInsert) c.Define(QStringLiteral("CODIGO"), ChaveNova(c.Dados(), tabela));
    };
}

// Unlike chaveAoInserir this does not look at the state, so it belongs in NovoRegistro, where the
// row is known to be new. Used in AntesPostar it would renumber an edited row.
TRegrasConjunto::Regra chaveNova(const QString& tabela)
{
    return [tabela](TConjuntoDados& c) {
        c.Define(QStringLiteral("CODIGO"),
                 c.Dados().Numerador(tabela, QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {}));
    };
}

// Joins two rules for a hook that holds one. They run in the order given, so b sees the fields a
// has set; neither is tested for being empty, so both must be given.
TRegrasConjunto::Regra ambas(TRegrasConjunto::Regra a, TRegrasConjunto::Regra b)
{
    return [a, b](TConjuntoDados& c) {
        a(c);
        b(c);
    };
}

// Posts the master row first when it is being inserted or edited.
bool posteMestre(TConjuntoDados& c)
{
    // A detail refers to its master by key, so a master still being typed is stored before the
    // detail is created. A master that is only being browsed is left alone, and so is a dataset
    // without one.
    if (c.Mestre() && c.Mestre()->EmEdicao()) c.Mestre()->Postar();
    return true;
}

// The bare definition, with no rule and therefore no commit of its own. It is returned by value,
// so callers can add hooks to their copy before inserting it in the registry.
TRegrasConjunto so(const QString& tabela, const QStringList& chave = {QStringLiteral("CODIGO")})
{
    TRegrasConjunto r;
    r.tabela = tabela;
    r.chave = chave;
    return r;
}

// Commits after a post, and after a delete only when aoExcluir is true. Assigning AposPostar later
// replaces this commit, so such a rule has to commit by itself, as the one of QryXmlDetail does.
TRegrasConjunto comCommit(const QString& tabela, bool aoExcluir, const QStringList& chave = {QStringLiteral("CODIGO")})
{
    TRegrasConjunto r = so(tabela, chave);
    r.AposPostar = commit;
    if (aoExcluir) r.AposExcluir = commit;
    return r;
}

// ------------------------------------------------------------------------------------------
// Defaults of new rows

void novoVendasParametros(TConjuntoDados& c)
{
    TDados& d = c.Dados();
    // The folder is joined to the relative paths below by plain concatenation, so it must end with
    // a separator: "C:/App/" gives "C:/App/NFCe/xml", while "C:/App" would give "C:/AppNFCe/xml".
    const QString exe = d.PastaExe();
    const QVariantMap valores{
        {"EMPRESA", empresaAtual(d)},
        {"AMBIENTE", 1},
        {"TIPO_EMISSAO", 1},
        {"FORMAEMISSAO", 0},
        {"MODELODF", 1},
        {"VERSAODF", 3},
        {"VERSAOQRCODE", 2},
        {"VERSAONFE", 3},
        {"SERIE", "1"},
        {"SERIE_NFE", 1},
        {"UF", d.Empresa(QStringLiteral("UF"))},
        {"ATUALIZARXML", "S"},
        {"VISUALIZAERROSCHEMA", "N"},
        {"FORMATOALERTA", "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."},
        {"RETIRARACENTOS", "S"},
        {"SALVARGERAL", "N"},
        {"VISUALIZAR", "N"},
        {"SALVARSOAP", "N"},
        {"AJUSTARAUTO", "S"},
        {"AGUARDAR", 5},
        {"TENTATIVAS", 5},
        {"INTERVALO", 10},
        {"SALVARARQUIVO", "N"},
        {"PASTAMENSAL", "S"},
        {"LITERAL", "N"},
        {"EMISSAOPATHNFE", "N"},
        {"SALVARPATHEVENTO", "N"},
        {"SEPARARPORCNPJ", "S"},
        {"SEPARARPORMODELO", "N"},
        {"EMAILSSL", "N"},
        {"FAZENTREGA", "N"},
        {"PESQUISA", QString::fromUtf8("DESCRIÇÃO")},
        {"CLIENTE_PADRAO", 1},
        {"VENDEDOR_PADRAO", 1},
        {"CRYPTLIB", "1"},
        {"HTTPLIB", "3"},
        {"XMLSIGN", "4"},
        {"SSL_TIPO", 5},
        {"PATHSALVAR", exe + "NFCe/xml"},
        {"PATHSCHEMAS", exe + "Schemas/NFe"},
        {"PATHNFE", exe + "NFCe/enviadas"},
        {"PATHCAN", exe + "NFCe/Cancelamento"},
        {"PATHINUTI", exe + "NFCe/Inutilizacao"},
        {"PATHEVENTO", exe + "NFCe/Evento"},
        {"PATHPDF", exe + "NFCe/PDF"},
        {"PATHSCHEMAS_NFE", exe + "Schemas/NFe"},
        {"PATHCCE_NFE", exe + "NFE/CCe"},
        {"PATHCAN_NFE", exe + "NFE/Cancelamento"},
        {"PATHINUTI_NFE", exe + "NFE/Inutilizacao"},
        {"PATHEVENTO_NFE", exe + "NFE/Evento"},
        {"PATHPDF_NFE", exe + "NFE/PDF"},
        {"PATHSALVARNFE", exe + "NFE/Xml"},
        {"PATHENVIADA_NFE", exe + "NFE/enviadas"},
    };
    // A QVariantMap is walked in key order, not in the order written above, so no default may rely
    // on another one having been set before it.
    for (auto it = valores.begin(); it != valores.end(); ++it) c.Define(it.key(), it.value());
}

// Starting values of a new company. ID_UF is only provisional: the AntesPostar rule of qryEmpresa
// derives it again from ID_CIDADE at each post.
void novaEmpresa(TConjuntoDados& c)
{
    // Tax codes such as "041" and "07" are texts, since a number would lose the leading zero; the
    // rates (ALIQ_ fields) are numbers.
    const QVariantMap valores{
        {"ID_UF", 15},
        {"ID_CIDADE", 1505502},
        {"FUNDACAO", hoje()},
        {"USU_CAD", 0},
        {"USU_ATU", 0},
        {"CRT", 1},
        {"ID_PLANO_TRANSFERENCIA_C", 3},
        {"ID_PLANO_TRANSFERENCIA_D", 4},
        {"ID_CAIXA_GERAL", 1},
        {"ID_PLANO_VENDA", 2},
        {"ID_PLANO_TAXA_CARTAO", 8},
        {"ID_PLANO_CONTA_DEVOLUCAO", 9},
        {"ID_PLA_CONTA_FICHA_CLI", 10},
        {"ID_PLANO_CONTA_RETIRADA", 11},
        {"BLOQUEAR_ESTOQUE_NEGATIVO", "S"},
        {"OBSFISCO", QString::fromUtf8("I - \"DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES NACIONAL\"; e II - "
                                       "\"NÃO GERA DIREITO A CRÉDITO FISCAL DE ISS E DE IPI\".")},
        {"CFOP", "5102"},
        {"CSOSN", "102"},
        {"CST_ICMS", "041"},
        {"CST_ENTRADA", "07"},
        {"CST_SAIDA", "07"},
        {"CST_IPI", "53"},
        {"ALIQ_ICMS", 0},
        {"ALIQ_PIS", 0},
        {"ALIQ_COF", 0},
        {"ALIQ_IPI", 0},
        {"IMP_F5", "S"},
        {"IMP_F6", "S"},
        {"MOSTRA_RESUMO_CAIXA", "S"},
        {"EXIBE_RESUMO_CAIXA", "S"},
        {"LIMITE_DIARIO", 1},
        {"PRAZO_MAXIMO", 1},
        {"USA_TARNELO", "S"},
        {"RECOLHE_FCP", "N"},
        {"RECIBO_VIAS", "N"},
        {"OBS_CARNE", QString::fromUtf8("OBRIGADO PELA PREFERÊNCIA!")},
        {"CAIXA_UNICO", "N"},
        {"CAIXA_RAPIDO", "S"},
        {"CHECA_ESTOQUE_FISCAL", "S"},
        {"BLOQUEAR_PRECO", "N"},
        {"N_INICIAL_NFCE", 1},
        {"N_INICIAL_NFE", 1},
        {"EMPRESA_PADRAO", 1},
        {"ENVIAR_EMAIL_NFE", "N"},
        {"LANCAR_CARTAO_CREDITO", "N"},
        {"TABELA_PRECO", "N"},
        {"EXCLUI_TARNELO", "N"},
        {"DESCONTO_PROD_PROMO", "N"},
        {"TRANSPORTADORA", "N"},
        {"VENDA_SEMENTE", "N"},
        {"INFORMAR_GTIN", "N"},
    };
    for (auto it = valores.begin(); it != valores.end(); ++it) c.Define(it.key(), it.value());
}

void novaPessoa(TConjuntoDados& c)
{
    TDados& d = c.Dados();
    // Provisional key: when the insert is posted, the rule of qryPessoas overwrites it with the
    // sequence's value. Nothing should store it as a reference before that.
    c.Define("CODIGO", d.Numerador("PESSOA", "CODIGO", "N", {}, {}));
    c.Define("ATIVO", "S");
    c.Define("CLI", "S");
    // A new person starts as a customer only. The other flags get an explicit "N" and not null, so
    // a comparison with "N" in a statement finds the row.
    for (const char* f : {"FORN", "FAB", "FUN", "ADM", "TRAN", "CCF", "SPC", "FATURA", "CHEQUE"}) c.Define(f, "N");
    c.Define("IE", "");
    c.Define("ISENTO", "2");
    c.Define("LIMITE", 0);
    c.Define("SALARIO", 0);
    c.Define("EMPRESA", empresaAtual(d));
    // The address starts in the company's own state and city; the three fields come from the same
    // company row and so agree with each other.
    c.Define("UF", d.Empresa("UF"));
    c.Define("CODMUN", d.Empresa("ID_CIDADE"));
    c.Define("MUNICIPIO", d.Empresa("CIDADE"));
    c.Define("DT_CADASTRO", hoje());
}

// ------------------------------------------------------------------------------------------

QHash<QString, TRegrasConjunto>& registro()
{
    // The lambda runs once, on the first call, and the table then lives until the program ends.
    // The language guards this initialisation against concurrent first calls, but not later
    // lookups and inserts; those rely on g_registro.
    static QHash<QString, TRegrasConjunto> r = [] {
        QHash<QString, TRegrasConjunto> h;

        TRegrasConjunto config = so("VENDAS_PARAMETROS", {"EMPRESA"});
        config.NovoRegistro = novoVendasParametros;
        config.AntesPostar = [](TConjuntoDados& c) {
            const QVariant senha = c.Campo("EMAILSENHA");
            // An unchanged password is left as stored, so saving other settings does not encrypt
            // it again. Null and empty both read as "" through toString(), hence the second
            // comparison, which tells them apart.
            if (senha.toString() == c.ValorAnterior("EMAILSENHA").toString() &&
                senha.isNull() == c.ValorAnterior("EMAILSENHA").isNull())
                return;
            // A cleared password is stored as it is, null or empty, and not as the encryption of
            // an empty text.
            if (senha.isNull() || senha.toString().isEmpty()) return;
            // A value the settings form already protected is kept as it is.
            if (TCrypt::EhFormaNova(senha.toString())) return;
            // The credentials' protection raises when it cannot protect: the row is not posted.
            c.Define("EMAILSENHA", TCifraCredenciais::Atual().Cifrar(senha.toString()));
        };
        config.AntesExcluir = commit;
        h.insert("qryConfig", config);

        TRegrasConjunto empresa = so("EMPRESA");
        empresa.NovoRegistro = novaEmpresa;
        empresa.AntesPostar = [](TConjuntoDados& c) {
            // The state always follows the city. When the city is not found ID_UF is cleared, so
            // the row does not keep the state of the city chosen before.
            const QVariant uf =
                c.Dados().Valor(QStringLiteral("SELECT CODUF FROM CIDADE WHERE CODIGO = ?"), {c.Campo("ID_CIDADE")});
            c.Define("ID_UF", uf.isValid() ? uf : QVariant());
        };
        h.insert("qryEmpresa", empresa);

        TRegrasConjunto pessoas = comCommit("PESSOA", false);
        pessoas.NovoRegistro = novaPessoa;
        pessoas.AntesPostar = [](TConjuntoDados& c) {
            // Several terminals register persons: the key of a new one comes from GEN_PESSOA_ID.
            chaveDaSequenciaAoInserir("PESSOA")(c);
            // Must come after the key rule: the reference then takes the final key from the
            // sequence, not the provisional one of novaPessoa. With key 57 an empty REFERENCIA
            // becomes 57; one already filled in is kept.
            if (c.Nulo("REFERENCIA")) c.Define("REFERENCIA", c.Campo("CODIGO"));
        };
        h.insert("qryPessoas", pessoas);

        TRegrasConjunto parametro = comCommit("CONFIG", true);
        // Starting to edit the settings row also loads the application server's data into TDados.
        // Only those copies are decrypted; the fields of the row keep their stored text.
        parametro.AntesEditar = [](TConjuntoDados& c) {
            TDados& d = c.Dados();
            try {
                d.ServidorAPP = c.Texto("SERVIDOR_APP");
                const auto decifra = [](const QString& v) { return TCifraCredenciais::Atual().Decifrar(v); };
                d.UsuarioAPP = decifra(c.Texto("USUARIO_APP"));
                d.SenhaAPP = decifra(c.Texto("SENHA_APP"));
                d.DatabaseAPP = decifra(c.Texto("DATABASE_APP"));
            } catch (...) {
                // The settings row stays editable; the application server's fields keep what they had.
                IgnorarFalha(QStringLiteral("Parametros"), QStringLiteral("dados do servidor de aplicação em CONFIG"));
            }
        };
        h.insert("qryParametro", parametro);
        // The key here is NOME instead of CODIGO, so a terminal's row is found by its name.
        h.insert("qryVersao", comCommit("VENDAS_TERMINAIS", true, {"NOME"}));

        TRegrasConjunto grupo = comCommit("GRUPO", false);
        grupo.AntesPostar = chaveAoInserir("GRUPO");
        h.insert("qryGrupo", grupo);
        h.insert("qryEntregador", comCommit("ENTREGADOR", false));

        TRegrasConjunto fpg = comCommit("FORMA_PAGAMENTO", false);
        fpg.AntesPostar = [](TConjuntoDados& c) {
            // The nulls are filled before DIAS is copied: an empty INTERVALO gives 0 in both
            // fields, and 30 gives 30 in both. DIAS is overwritten at each post, so a value set
            // there directly does not last.
            if (c.Nulo("INTERVALO")) c.Define("INTERVALO", 0);
            if (c.Nulo("PARCELAS")) c.Define("PARCELAS", 1);
            c.Define("DIAS", c.Campo("INTERVALO"));
        };
        h.insert("qryFPG", fpg);

        TRegrasConjunto transp = comCommit("TRANSPORTADORA", false);
        transp.AntesPostar = chaveAoInserir("TRANSPORTADORA");
        h.insert("qryTransp", transp);

        TRegrasConjunto motorista = comCommit("TRANSPORTADORA_MOTORISTA", true);
        // Under a qryTransp master, a new carrier receives its CODIGO only when it is posted.
        // Posting it before the driver row is created gives the next rule a key to copy into
        // FK_TRANSPORTADORA.
        motorista.AntesInserir = posteMestre;
        motorista.NovoRegistro = [](TConjuntoDados& c) {
            if (c.Mestre()) c.Define("FK_TRANSPORTADORA", c.Mestre()->Campo("CODIGO"));
        };
        motorista.AntesPostar = chaveAoInserir("TRANSPORTADORA_MOTORISTA");
        h.insert("qryMotorista", motorista);

        h.insert("qryVeiculos_cavalo", so("VEICULOS_CAVALO"));
        TRegrasConjunto reboque = so("VEICULOS_REBOQUE");
        // The key is taken as soon as the row is created, not at the post. The link to the master
        // is its PLACA and not its CODIGO; without a master it stays unset.
        reboque.NovoRegistro = ambas(chaveNova("VEICULOS_REBOQUE"), [](TConjuntoDados& c) {
            if (c.Mestre()) c.Define("PLACA_CAVALO", c.Mestre()->Campo("PLACA"));
        });
        h.insert("qryVeiculos_Reboque", reboque);

        TRegrasConjunto nfceM = comCommit("NFCE_MASTER", true);
        nfceM.AntesPostar = chaveDaSequenciaAoInserir("NFCE_MASTER");
        h.insert("qryNFCE_M", nfceM);
        TRegrasConjunto nfceD = so("NFCE_DETALHE");
        // The LEFT JOIN keeps an item whose product is not found, with a null description; an
        // inner join would drop it from the list.
        nfceD.sqlLeitura = "SELECT D.*, P.DESCRICAO AS VIRTUAL_DESCRICAO FROM NFCE_DETALHE D "
                           "LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO";
        // Must match the alias used in the statement. PRODUTO has a CODIGO too, so a key condition
        // without the alias would be ambiguous.
        nfceD.aliasTabela = "D";
        nfceD.AntesPostar = chaveDaSequenciaAoInserir("NFCE_DETALHE");
        h.insert("QRYNFCE_D", nfceD);

        TRegrasConjunto etiqueta = comCommit("ETIQUETAS", false);
        etiqueta.NovoRegistro = chaveNova("ETIQUETAS");
        h.insert("qryEtiqueta", etiqueta);

        TRegrasConjunto campos = comCommit("ETIQUETA_CAMPOS", false);
        campos.AntesInserir = [](TConjuntoDados& c) {
            // The master goes first because the count below searches stored rows by its key.
            posteMestre(c);
            // Without a master there is no label to count for, so the limit does not apply.
            if (!c.Mestre()) return true;
            const int n = c.Dados()
                              .Valor(QStringLiteral("SELECT COUNT(*) FROM ETIQUETA_CAMPOS WHERE FK_ETIQUETAS = ?"),
                                     {c.Mestre()->Campo("CODIGO")})
                              .toInt();
            // A label holds at most five fields. The count does not include the new one: with 4
            // stored the insert goes on and makes five, with 5 it is refused.
            return n < 5;
        };
        campos.NovoRegistro = [](TConjuntoDados& c) {
            chaveNova("ETIQUETA_CAMPOS")(c);
            if (c.Mestre()) c.Define("FK_ETIQUETAS", c.Mestre()->Campo("CODIGO"));
        };
        campos.AntesPostar = [](TConjuntoDados& c) {
            // The user picks a description and the column follows from it: "PREÇO" sets CAMPO to
            // PR_VENDA. A description outside the list leaves CAMPO as it was.
            const QString campo = TRegrasLinha::CampoDaEtiqueta(c.Texto("DESCRICAO"));
            if (!campo.isEmpty()) c.Define("CAMPO", campo);
        };
        h.insert("qryEtq_Campos", campos);

        TRegrasConjunto idiomas = comCommit("IDIOMAS", false);
        idiomas.NovoRegistro = chaveNova("IDIOMAS");
        h.insert("qryIdiomas", idiomas);

        TRegrasConjunto sped = so("SPED_CONFIG", {"FK_EMPRESA"});
        sped.NovoRegistro = [](TConjuntoDados& c) {
            // The company is itself the key of this table, so it is set at creation and no
            // numbering rule is needed.
            c.Define("FK_EMPRESA", empresaAtual(c.Dados()));
            c.Define("FK_USUARIO", c.Dados().idUsuario);
        };
        h.insert("qrySped_Config", sped);

        TRegrasConjunto mesas = so("MESAS");
        mesas.CamposCalculados = [](TConjuntoDados& c) {
            const QString s = c.Texto("SITUACAO");
            // A situation other than "L" or "O" shows as blank, not as the raw code.
            c.Define("VIRTUAL_SITUACAO", s == "L"   ? QStringLiteral("LIVRE")
                                         : s == "O" ? QStringLiteral("OCUPADA")
                                                    : QString());
            c.Define("VIRTUAL_MESA", TRegrasLinha::NomeMesa(c.Campo("CODIGO").toInt(), c.Texto("DESCRICAO")));
        };
        h.insert("qryMesas", mesas);

        TRegrasConjunto orcamento = so("ORCAMENTO");
        orcamento.CamposCalculados = [](TConjuntoDados& c) {
            const QString s = c.Texto("SITUACAO");
            c.Define("VIRTUAL_SITUACAO", s == "A"   ? QStringLiteral("ABERTO")
                                         : s == "F" ? QStringLiteral("FECHADO")
                                         : s == "C" ? QStringLiteral("CANCELADO")
                                                    : QString());
        };
        h.insert("qryOrcamento", orcamento);

        h.insert("qryXmlMaster", comCommit("XML_MASTER", true));
        TRegrasConjunto detalhe = comCommit("XML_DETAIL", true);
        detalhe.sqlLeitura =
            "SELECT D.*, P.DESCRICAO AS VIRTUAL_DESCRICAO, P.CODBARRA AS VIRTUAL_BARRA FROM XML_DETAIL D "
            "LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO_LOC";
        detalhe.aliasTabela = "D";
        detalhe.AposEditar = [](TConjuntoDados& c) {
            // Carries the group of the last posted item over to the next one: after an item posted
            // with group 7, editing one with a null FK_GRUPO fills in 7. An item that already has
            // a group keeps it. The value lives in TDados, so it is shared by the datasets using
            // that object.
            if (c.Nulo("FK_GRUPO")) c.Define("FK_GRUPO", c.Dados().vCodGrupo);
        };
        detalhe.AntesPostar = [](TConjuntoDados& c) {
            // AntesPostar holds a single rule, so the numbering is run from inside it: the first
            // call builds the rule and the second pair of parentheses applies it to this row.
            chaveAoInserir("XML_DETAIL")(c);
            // The linked product's description and bar code (the screen's lookup of the link).
            if (!c.Nulo("ID_PRODUTO_LOC")) {
                // Read at each post because the link may have changed since the row was loaded,
                // and the joined fields would still describe the former product. A product that is
                // not found clears both.
                QSqlQuery q =
                    c.Dados().Executa(QStringLiteral("SELECT DESCRICAO, CODBARRA FROM PRODUTO WHERE CODIGO = ?"),
                                      {c.Campo("ID_PRODUTO_LOC")});
                const bool achou = q.next();
                c.Define("VIRTUAL_DESCRICAO", achou ? q.value(0) : QVariant());
                c.Define("VIRTUAL_BARRA", achou ? q.value(1) : QVariant());
            }
            // Two empty texts are no match: an item without description or bar code is checked.
            const auto igual = [&c](const char* a, const char* b) {
                const QString x = c.Texto(a);
                return !x.isEmpty() && x == c.Texto(b);
            };
            // Needs the two virtual fields refreshed above. One match is enough: "ARROZ 5KG" on
            // both sides gives "N" even when the bar codes differ. Upper and lower case count as
            // different.
            const bool confere = igual("DESCRICAO_LOCAL", "VIRTUAL_DESCRICAO") || igual("CODBARRA", "VIRTUAL_BARRA");
            c.Define("CHECAR", confere ? "N" : "S");
        };
        detalhe.AposPostar = [](TConjuntoDados& c) {
            // This rule takes the place of the commit set by comCommit, hence the explicit call
            // after the group is remembered; without it the post would not be committed here.
            c.Dados().vCodGrupo = c.Campo("FK_GRUPO").toInt();
            commit(c);
        };
        // Turns packages into units: QUANT_S 3 with EMBALAGEM 12 gives QTD_TOTAL 36. It is
        // registered for both factors, so the total follows whichever of them changes.
        const TRegrasConjunto::Regra total = [](TConjuntoDados& c) {
            c.Define(
                "QTD_TOTAL",
                (Currency::fromVariant(c.Campo("QUANT_S")) * Currency::fromVariant(c.Campo("EMBALAGEM"))).toVariant());
        };
        detalhe.AoAlterar.insert("QUANT_S", total);
        detalhe.AoAlterar.insert("EMBALAGEM", total);
        detalhe.AoAlterar.insert("QTD_TOTAL", [](TConjuntoDados& c) {
            const Currency qtd = Currency::fromVariant(c.Campo("QTD_TOTAL"));
            // Spreads the item's value over the units: VL_ITEM 72 over 36 gives PRECO_S 2. A zero
            // or negative quantity leaves the price alone, which also avoids a division by zero.
            if (qtd > Currency()) c.Define("PRECO_S", (Currency::fromVariant(c.Campo("VL_ITEM")) / qtd).toVariant());
        });
        h.insert("QryXmlDetail", detalhe);
        // A supplier's product code means something only together with the supplier and the
        // company, so the three fields form the key.
        h.insert("qryXMLProduto", comCommit("XMLPRODUTO", true, {"FKEMPRESA", "ID_FORNECEDOR", "ID_PRODUTO_FORN"}));

        h.insert("qryPlano", comCommit("PLANO", false));
        h.insert("qryVendedor", comCommit("VENDEDORES", true));
        h.insert("qryTelas", comCommit("TELAS", true));
        h.insert("qryPermissoes", comCommit("PEMISSOES", true, {"FKUSUARIO", "FKTELA"}));
        // qryCC works on the same table under other rules: it numbers new rows from the sequence
        // and has no commit of its own. A change to one does not reach the other.
        h.insert("qryFichaCliente", comCommit("PESSOA_CONTA", true));
        // Runs last, and inserting an existing name replaces its entry, so a name used in both
        // places would end up with the cash version.
        AdicionaRegrasCaixa(h);
        return h;
    }();
    return r;
}

// Held by Regras and Registrar while they touch the registry, since an insert can rearrange the
// table during another thread's lookup.
QMutex g_registro;

} // namespace

// Names are matched exactly, capitals included, so "QRYNFCE_D" is not found as "qryNFCE_D". An
// unknown name gives null; the entry returned still belongs to the registry.
const TRegrasConjunto* TRegrasLinha::Regras(const QString& conjunto)
{
    QMutexLocker l(&g_registro);
    auto& r = registro();
    auto it = r.constFind(conjunto);
    return it == r.constEnd() ? nullptr : &it.value();
}

// Replaces the whole entry of an existing name, without merging rules. Datasets already
// constructed keep their former rules, because their hooks hold copies.
void TRegrasLinha::Registrar(const QString& conjunto, const TRegrasConjunto& regras)
{
    QMutexLocker l(&g_registro);
    registro().insert(conjunto, regras);
}

QString TRegrasLinha::NomeMesa(int codigo, const QString& descricao)
{
    // Three digits is a minimum width: 7 becomes "007" and 1234 stays "1234".
    const QString numero = QStringLiteral("%1").arg(codigo, 3, 10, QLatin1Char('0'));
    // Tested before "MESA", so a description with both words is named as a COMANDA. Only capitals
    // match, and a description with neither word gives an empty name.
    if (descricao.contains(QLatin1String("COMANDA"))) return QStringLiteral("COMANDA ") + numero;
    if (descricao.contains(QLatin1String("MESA"))) return QStringLiteral("MESA ") + numero;
    return {};
}

// The whole description has to match, accents and capitals included. An unknown one yields an
// empty text, which the caller must treat as no column.
QString TRegrasLinha::CampoDaEtiqueta(const QString& descricao)
{
    static const QHash<QString, QString> mapa{
        {QString::fromUtf8("CÓDIGO"), "FK_PRODUTO"},        {QString::fromUtf8("DESCRIÇÃO"), "DESCRICAO"},
        {QString::fromUtf8("CÓDIGO DE BARRA"), "CODBARRA"}, {QString::fromUtf8("REFERÊNCIA"), "REFERENCIA"},
        {QString::fromUtf8("PREÇO"), "PR_VENDA"},           {QString::fromUtf8("PREÇO ATACADO"), "PRECO_ATACADO"},
        {QString::fromUtf8("UNIDADE"), "UNIDADE"},          {QString::fromUtf8("GRUPO"), "GRUPO"},
        {QString::fromUtf8("LOCALIZAÇÃO"), "LOCALIZACAO"},
    };
    return mapa.value(descricao);
}

// ------------------------------------------------------------------------------------------

namespace {

// Turns the null of an unknown name into an exception, so a misspelt dataset name stops the
// construction instead of producing an editor without a table.
const TRegrasConjunto& regrasDe(const QString& nome)
{
    const TRegrasConjunto* r = TRegrasLinha::Regras(nome);
    if (!r) throw EArgumentoInvalido(QStringLiteral("conjunto de dados desconhecido: ") + nome);
    return *r;
}

// Passes on only the data of the entry. The rules are left to the constructor, because their hooks
// need the dataset object.
TEditorRegistro::TDefinicao definicaoDe(const TRegrasConjunto& r)
{
    TEditorRegistro::TDefinicao d;
    d.tabela = r.tabela;
    d.chave = r.chave;
    d.sqlLeitura = r.sqlLeitura;
    d.aliasTabela = r.aliasTabela;
    return d;
}

} // namespace

// The name is resolved while the base is being built, so an unknown one raises before the object
// exists. The master is kept as a plain pointer and has to outlive its detail.
TConjuntoDados::TConjuntoDados(TDados& dados, const QString& nome, TConjuntoDados* mestre)
    : TEditorRegistro(dados, definicaoDe(regrasDe(nome))), m_nome(nome), m_mestre(mestre)
{
    // The registry's rules become the editor's hooks, each called with this dataset.
    const TRegrasConjunto& r = regrasDe(nome);
    // An empty rule stays an empty hook instead of becoming a wrapper that would fail when called.
    // The wrapper copies the rule but refers to this object, so the hooks are valid only while the
    // dataset stays at its address.
    const auto gancho = [this](const TRegrasConjunto::Regra& regra) -> Gancho {
        if (!regra) return {};
        return [this, regra](TEditorRegistro&) { regra(*this); };
    };
    // Wired separately because this rule returns a bool that decides whether the insert goes on;
    // gancho would discard it, and with it the five-field limit of qryEtq_Campos.
    if (r.AntesInserir) AntesInserir = [this, f = r.AntesInserir](TEditorRegistro&) { return f(*this); };
    NovoRegistro = gancho(r.NovoRegistro);
    AntesEditar = gancho(r.AntesEditar);
    AposEditar = gancho(r.AposEditar);
    AntesPostar = gancho(r.AntesPostar);
    AposPostar = gancho(r.AposPostar);
    AntesExcluir = gancho(r.AntesExcluir);
    AposExcluir = gancho(r.AposExcluir);
    CamposCalculados = gancho(r.CamposCalculados);
    // Field names are stored in capitals, so a rule registered in lower or mixed case ends up
    // under the same form as the others.
    for (auto it = r.AoAlterar.constBegin(); it != r.AoAlterar.constEnd(); ++it)
        AoAlterar.insert(it.key().toUpper(), gancho(it.value()));
}
