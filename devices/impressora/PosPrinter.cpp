/*
 * Turns receipt text with formatting tags into printer bytes and sends them through a TPosPorta.
 * An encoder receives the decoded tags as callbacks, tracks font, alignment and line position, and
 * appends commands, taking those that vary by protocol from the model's TPosPerfil. The printer
 * object builds the complete job before touching the port, so encoding problems surface before
 * anything is sent. Sending goes through enviar, which opens the port on demand, may check the
 * status, writes, and closes what it opened. Status reading needs a port that is already open and
 * can answer.
 */
#include "devices/impressora/PosPrinter.h"

#include "devices/impressora/PosImagem.h"
#include "devices/impressora/PosPerfil.h"
#include "devices/impressora/PosTags.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QThread>

#include <cmath>

namespace {

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char LF = 0x0A;

// Builds a command from integers. Each value is cut to its low byte, so callers must clamp it or
// split it into bytes first.
QByteArray cmd(std::initializer_list<int> v)
{
    QByteArray r;
    for (int x : v) r += char(x);
    return r;
}

// Reads a tag's number; text that is not an integer gives padrao. Callers clamp afterwards, so a
// barcode height of "300" becomes 255 and "abc" becomes 0.
int valorInt(const QString& s, int padrao)
{
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : padrao;
}

// Turns decoded tag language into the bytes of one job.
class Codificador : public PosTags::TPosReceptor
{
public:
    // The logo, QR code and barcode settings are copied, so tags inside the text change them for
    // this job only. The printer itself is held by reference and must outlive the encoder.
    Codificador(const TFiscPosPrinter& p, bool converterPagina)
        : m_p(p), m_perfil(PerfilPosPrinter(p.Modelo)), m_pagina(converterPagina ? p.PaginaDeCodigo : pcUTF8),
          m_logo(p.ConfigLogo), m_qr(p.ConfigQRCode), m_barras(p.ConfigBarras)
    {}

    QByteArray saida;
    // Set by a cut tag so that finalizar does not add a second cut.
    bool houveCorte = false;

    bool texto() const { return m_perfil.Texto; }

    void Texto(const QString& t) override
    {
        if (t.isEmpty()) return;
        saida += PosPaginaCodigo::Converter(t, m_pagina);
        // Remembers whether the paper is at the start of a line. Commands that need a fresh line
        // use this to avoid an extra blank one.
        m_inicioLinha = t.endsWith(u'\n');
    }

    bool TagNaoSuportada(const QString& nome) const override { return m_perfil.TagsNaoSuportadas.contains(nome); }

    // Handles tags without content. With fecha false it switches an attribute on; with fecha true
    // it switches one off or runs a one-shot action such as a cut, because those are written in
    // the closing form ("</corte>", "</logo>").
    void Chave(const QString& nome, bool fecha) override
    {
        if (texto()) {
            chaveTexto(nome, fecha);
            return;
        }
        if (!fecha) {
            if (nome == u"e") {
                m_expandido = true;
                tamanho();
            } else if (nome == u"a") {
                m_altura = true;
                tamanho();
            } else if (nome == u"n") {
                negrito(true);
            } else if (nome == u"s") {
                sublinhado(true);
            } else if (nome == u"c") {
                condensado(true);
            } else if (nome == u"i") {
                italico(true);
            } else if (nome == u"in") {
                invertido(true);
            } else if (nome == u"mp") {
                // Page mode starts with an empty area, so the position counts as a line start.
                saida += m_perfil.EntraModoPagina;
                m_inicioLinha = true;
            }
            return;
        }
        if (nome == u"e") {
            m_expandido = false;
            tamanho();
        } else if (nome == u"a") {
            m_altura = false;
            tamanho();
        } else if (nome == u"n") {
            negrito(false);
        } else if (nome == u"s") {
            sublinhado(false);
        } else if (nome == u"c") {
            condensado(false);
        } else if (nome == u"i") {
            italico(false);
        } else if (nome == u"in") {
            invertido(false);
        } else if (nome == u"fn") {
            fonteNormal();
        } else if (nome == u"fa") {
            condensado(false);
        } else if (nome == u"fb") {
            condensado(true);
        } else if (nome == u"ae") {
            alinhar(0);
        } else if (nome == u"ce") {
            alinhar(1);
        } else if (nome == u"ad") {
            alinhar(2);
        } else if (nome == u"linha_simples") {
            linha(u'-');
        } else if (nome == u"linha_dupla") {
            linha(u'=');
        } else if (nome == u"pular_linhas") {
            pularLinhas();
        } else if (nome == u"logo") {
            logo();
        } else if (nome == u"corte") {
            // The plain cut tag follows the configured preference; the two tags below force one
            // kind.
            corte(m_p.CorteParcial);
        } else if (nome == u"corte_parcial") {
            corte(true);
        } else if (nome == u"corte_total") {
            corte(false);
        } else if (nome == u"abre_gaveta") {
            saida += m_perfil.Gaveta1;
        } else if (nome == u"beep") {
            saida += m_perfil.Beep;
        } else if (nome == u"zera") {
            zera();
        } else if (nome == u"reset") {
            reset();
        } else if (nome == u"lf") {
            saida += LF;
            m_inicioLinha = true;
        } else if (nome == u"cr") {
            saida += char(0x0D);
        } else if (nome == u"mp") {
            saida += m_perfil.SaiModoPagina;
            m_inicioLinha = true;
        } else if (nome == u"mp_configurar") {
            configurarRegiao();
        } else if (nome == u"mp_imprimir") {
            saida += m_perfil.ImprimeModoPagina;
        }
    }

    // Handles tags that enclose a value. Settings are stored first and affect later tags of the
    // same job, so they must precede the code, image or region they apply to.
    void Bloco(const QString& nome, const QString& conteudo) override
    {
        const QString v = conteudo.trimmed();
        if (nome == u"barra_mostrar") {
            m_barras.MostrarCodigo = valorInt(v, 1) != 0;
            return;
        }
        if (nome == u"barra_largura") {
            m_barras.LarguraLinha = std::clamp(valorInt(v, 0), 0, 5);
            return;
        }
        if (nome == u"barra_altura") {
            m_barras.Altura = std::clamp(valorInt(v, 0), 0, 255);
            return;
        }
        if (nome == u"qrcode_tipo") {
            m_qr.Tipo = std::clamp(valorInt(v, 2), 1, 2);
            return;
        }
        if (nome == u"qrcode_largura") {
            m_qr.LarguraModulo = std::clamp(valorInt(v, 4), 1, 16);
            return;
        }
        if (nome == u"qrcode_error") {
            m_qr.ErrorLevel = std::clamp(valorInt(v, 0), 0, 3);
            return;
        }
        if (nome == u"logo_imprimir") {
            // Inverted meaning: a value of 0 suppresses the logo, and other values or unreadable
            // text let it print.
            m_logo.IgnorarLogo = valorInt(v, 1) == 0;
            return;
        }
        if (nome == u"logo_kc1") {
            m_logo.KeyCode1 = std::clamp(valorInt(v, 32), 0, 255);
            return;
        }
        if (nome == u"logo_kc2") {
            m_logo.KeyCode2 = std::clamp(valorInt(v, 32), 0, 255);
            return;
        }
        if (nome == u"logo_fatorx") {
            m_logo.FatorX = std::clamp(valorInt(v, 1), 1, 4);
            return;
        }
        if (nome == u"logo_fatory") {
            m_logo.FatorY = std::clamp(valorInt(v, 1), 1, 4);
            return;
        }
        if (nome == u"mp_direcao") {
            m_regiao.direcao = std::clamp(valorInt(v, 0), 0, 3);
            return;
        }
        if (nome == u"mp_esquerda") {
            m_regiao.esquerda = std::clamp(valorInt(v, 0), 0, 65535);
            return;
        }
        if (nome == u"mp_topo") {
            m_regiao.topo = std::clamp(valorInt(v, 0), 0, 65535);
            return;
        }
        if (nome == u"mp_largura") {
            m_regiao.largura = std::clamp(valorInt(v, 0), 0, 65535);
            return;
        }
        if (nome == u"mp_altura") {
            m_regiao.altura = std::clamp(valorInt(v, 0), 0, 65535);
            return;
        }
        if (nome == u"mp_espaco") {
            m_regiao.espaco = std::clamp(valorInt(v, 0), 0, 255);
            return;
        }
        if (texto()) return; // codes, images, drawer: nothing on a text printer
        if (nome == u"abre_gaveta") {
            saida += valorInt(v, 1) == 2 ? m_perfil.Gaveta2 : m_perfil.Gaveta1;
        } else if (nome == u"mp_pos") {
            // A missing coordinate counts as 0, since value() returns an empty string beyond the
            // end of the list. Positions go low byte first: for "300,20", x is sent as 44, 1 and y
            // as 20, 0.
            const QStringList xy = v.split(u',');
            const int x = std::clamp(valorInt(xy.value(0), 0), 0, 65535);
            const int y = std::clamp(valorInt(xy.value(1), 0), 0, 65535);
            saida += cmd({ESC, '$', x & 0xFF, x >> 8, GS, '$', y & 0xFF, y >> 8});
        } else if (nome == u"qrcode") {
            // Uses the untrimmed content, so blanks at the ends are part of the code. If no image
            // can be made, nothing is printed.
            if (auto r = PosImagem::QRCode(conteudo, m_qr.LarguraModulo, m_qr.ErrorLevel)) imagem(*r);
        } else if (nome == u"bmp") {
            if (auto r = PosImagem::DeConteudoBmp(conteudo)) imagem(*r);
        } else {
            // Other block names are taken as barcode types, and unknown ones end up as plain text.
            barras(nome, v);
        }
    }

    // Saves the current alignment before changing it, so nested blocks restore their surroundings:
    // a right-aligned block inside a centred one returns to centre. The codes are 0 left, 1 centre
    // and 2 right.
    void InicioAlinhamento(const QString& nome) override
    {
        m_pilhaAlinhamento.push_back(m_alinhamento);
        alinhar(nome == u"ae" ? 0 : nome == u"ce" ? 1 : 2);
    }

    void FimAlinhamento() override
    {
        // An end without a matching start falls back to left.
        const int anterior = m_pilhaAlinhamento.isEmpty() ? 0 : m_pilhaAlinhamento.takeLast();
        alinhar(anterior);
    }

    // The end of a job: a cut when asked and none was given.
    void finalizar(bool cortarNoFim)
    {
        // Runs after the text is encoded, when it is known whether a tag has already cut the
        // paper.
        if (cortarNoFim && !houveCorte && !texto()) corte(m_p.CorteParcial);
    }

private:
    // Plain-text version of the tags: rules become characters, skipped lines become line feeds,
    // and other tags add nothing. A cut is only recorded.
    void chaveTexto(const QString& nome, bool fecha)
    {
        if (!fecha) return;
        if (nome == u"linha_simples" || nome == u"linha_dupla") {
            if (!m_inicioLinha) saida += LF;
            saida += QByteArray(m_p.ColunasFonteNormal, nome == u"linha_simples" ? '-' : '=');
            m_inicioLinha = false;
        } else if (nome == u"lf") {
            saida += LF;
            m_inicioLinha = true;
        } else if (nome == u"pular_linhas") {
            saida += QByteArray(std::max(0, m_p.LinhasEntreCupons), LF);
            m_inicioLinha = true;
        } else if (nome.startsWith(u"corte")) {
            houveCorte = true;
        }
    }

    // Columns that fit on a line in the current font. Expanded is tested first, so it wins when
    // condensed is on as well.
    int colunasAtuais() const
    {
        if (m_expandido) return m_p.ColunasFonteExpandida();
        if (m_condensado) return m_p.ColunasFonteCondensada();
        return m_p.ColunasFonteNormal;
    }

    // Width and height share one command, so both flags are sent together: expanded alone gives
    // 0x10, and with double height 0x11. Sending one by itself would cancel the other.
    void tamanho() { saida += cmd({GS, '!', (m_expandido ? 0x10 : 0) | (m_altura ? 0x01 : 0)}); }
    void negrito(bool l)
    {
        m_negrito = l;
        saida += cmd({ESC, 'E', l ? 1 : 0});
    }
    void sublinhado(bool l)
    {
        m_sublinhado = l;
        saida += cmd({ESC, '-', l ? 1 : 0});
    }
    void condensado(bool l)
    {
        m_condensado = l;
        saida += cmd({ESC, 'M', l ? 1 : 0});
    }
    void italico(bool l)
    {
        m_italico = l;
        saida += l ? m_perfil.ItalicoLiga : m_perfil.ItalicoDesliga;
    }
    void invertido(bool l)
    {
        m_invertido = l;
        saida += cmd({GS, 'B', l ? 1 : 0});
    }
    void alinhar(int a)
    {
        m_alinhamento = a;
        saida += cmd({ESC, 'a', a});
    }

    // Switches off only the attributes that are on, so it adds no bytes when the font is already
    // normal. Alignment is left alone.
    void fonteNormal()
    {
        if (m_condensado) condensado(false);
        if (m_expandido || m_altura) {
            m_expandido = m_altura = false;
            tamanho();
        }
        if (m_negrito) negrito(false);
        if (m_sublinhado) sublinhado(false);
        if (m_italico) italico(false);
        if (m_invertido) invertido(false);
    }

    // Sends the off commands whatever the tracked state is, and returns to the left. Unlike zera,
    // it does not reinitialise the printer, so code page and line spacing stay.
    void reset()
    {
        m_condensado = m_expandido = m_altura = m_negrito = m_sublinhado = m_italico = m_invertido = false;
        saida += cmd({ESC, 'M', 0, GS, '!', 0, ESC, 'E', 0, ESC, '-', 0, GS, 'B', 0});
        saida += m_perfil.ItalicoDesliga;
        alinhar(0);
    }

    // ESC @ returns the printer to its power-on settings, so the code page and line spacing must
    // be sent again afterwards. Without the table selection, accented text that follows would
    // print with the wrong characters.
    void zera()
    {
        saida += cmd({ESC, '@'});
        m_condensado = m_expandido = m_altura = m_negrito = m_sublinhado = m_italico = m_invertido = false;
        m_alinhamento = 0;
        const int tabela = PosPaginaCodigo::NumeroTabelaEscPos(m_pagina);
        // A negative number means that the page has no table to select.
        if (tabela >= 0) saida += cmd({ESC, 't', tabela});
        espacamento();
        m_inicioLinha = true;
    }

    // Zero or less selects the printer's default spacing. Larger values are capped at 255 because
    // the parameter is one byte.
    void espacamento()
    {
        if (m_p.EspacoEntreLinhas > 0)
            saida += cmd({ESC, '3', std::min(m_p.EspacoEntreLinhas, 255)});
        else
            saida += cmd({ESC, '2'});
    }

    void novaLinhaSeNecessario()
    {
        if (!m_inicioLinha) {
            saida += LF;
            m_inicioLinha = true;
        }
    }

    // Fills one line in the current font: 48 normal columns and an expanded ratio of 2 give 24
    // characters. No line feed is added, so following text continues from there.
    void linha(QChar c)
    {
        saida += QByteArray(colunasAtuais(), char(c.unicode()));
        m_inicioLinha = false;
    }

    void pularLinhas()
    {
        // Ends an unfinished line first, so that the blank lines are counted from a line start.
        novaLinhaSeNecessario();
        if (m_p.LinhasEntreCupons > 0) saida += cmd({ESC, 'd', std::min(m_p.LinhasEntreCupons, 255)});
    }

    // The feed comes before the cut, so the last printed lines move on before the blade acts.
    void corte(bool parcial)
    {
        houveCorte = true;
        pularLinhas();
        saida += parcial ? m_perfil.CorteParcial : m_perfil.CorteTotal;
    }

    void logo()
    {
        if (m_logo.IgnorarLogo) return;
        // GS ( L fn 69: print the stored graphics of key codes kc1 kc2, enlarged x, y
        saida += cmd({GS, '(', 'L', 6, 0, 48, 69, m_logo.KeyCode1, m_logo.KeyCode2, std::clamp(m_logo.FatorX, 1, 2),
                      std::clamp(m_logo.FatorY, 1, 2)});
    }

    // Sends the stored region: direction first, then the area with each number low byte first, so
    // a width of 576 goes as 64, 2. The mp_ values must therefore be set before this tag.
    void configurarRegiao()
    {
        const auto& r = m_regiao;
        saida += cmd({ESC, 'T', r.direcao});
        saida += cmd({ESC, 'W', r.esquerda & 0xFF, r.esquerda >> 8, r.topo & 0xFF, r.topo >> 8, r.largura & 0xFF,
                      r.largura >> 8, r.altura & 0xFF, r.altura >> 8});
        // With no spacing given, the one in force is kept.
        if (r.espaco > 0) saida += cmd({ESC, '3', r.espaco});
        m_inicioLinha = true;
    }

    void imagem(const TPosRaster& r)
    {
        // An image has to begin on its own line, so pending text is ended first.
        novaLinhaSeNecessario();
        saida += r.EscPos();
    }

    void barras(const QString& nome, const QString& dados)
    {
        // Values from 65 up select the form of GS k that carries a length byte. The four code128
        // names share one type and differ in the start set placed before the data.
        static const QHash<QString, int> tipos{{"upca", 65},    {"upce", 66},     {"ean13", 67},    {"ean8", 68},
                                               {"code39", 69},  {"inter", 70},    {"codabar", 71},  {"code93", 72},
                                               {"code128", 73}, {"code128a", 73}, {"code128b", 73}, {"code128c", 73}};
        const auto it = tipos.constFind(nome);
        if (it == tipos.constEnd()) {
            // Symbologies without an ESC/POS code (standard 2 of 5, Code 11, MSI): the data as text.
            Texto(dados);
            return;
        }
        QByteArray d = PosPaginaCodigo::Converter(dados, pcNone);
        if (*it == 73) {
            if (nome == u"code128c") {
                // Set C packs two digits into one byte. Non-digits are dropped and an odd count
                // gets a leading zero: "12345" becomes "012345" and is sent as {C followed by the
                // bytes 1, 23 and 45.
                QByteArray pares = "{C";
                QByteArray digitos;
                for (char c : d)
                    if (c >= '0' && c <= '9') digitos += c;
                if (digitos.size() % 2) digitos.prepend('0');
                for (qsizetype i = 0; i < digitos.size(); i += 2)
                    pares += char((digitos[i] - '0') * 10 + (digitos[i + 1] - '0'));
                d = pares;
            } else if (!d.startsWith('{')) {
                d.prepend(nome == u"code128a" ? "{A" : "{B");
            }
        }
        // The length must fit in one byte, and the test counts the code set prefix too. Empty or
        // longer data prints nothing.
        if (d.isEmpty() || d.size() > 255) return;
        novaLinhaSeNecessario();
        saida += cmd({GS, 'H', m_barras.MostrarCodigo ? 2 : 0});
        // Zero keeps the printer's current width. Other settings are shifted by one, so 1 is sent
        // as 2 and 5 as 6.
        if (m_barras.LarguraLinha > 0) saida += cmd({GS, 'w', std::clamp(m_barras.LarguraLinha + 1, 2, 6)});
        if (m_barras.Altura > 0) saida += cmd({GS, 'h', m_barras.Altura});
        saida += cmd({GS, 'k', *it, int(d.size())});
        saida += d;
        saida += LF;
        m_inicioLinha = true;
    }

    // Page mode region collected from the mp_ tags until mp_configurar sends it.
    struct Regiao
    {
        int direcao = 0, esquerda = 0, topo = 0, largura = 0, altura = 0, espaco = 0;
    };

    const TFiscPosPrinter& m_p;
    const TPosPerfil& m_perfil;
    TPosPaginaCodigo m_pagina;
    TPosConfigLogo m_logo;
    TPosConfigQRCode m_qr;
    TPosConfigBarras m_barras;
    Regiao m_regiao;
    bool m_inicioLinha = true;
    bool m_condensado = false, m_expandido = false, m_altura = false, m_negrito = false, m_sublinhado = false,
         m_italico = false, m_invertido = false;
    int m_alinhamento = 0;
    // Alignments to return to, innermost last.
    QList<int> m_pilhaAlinhamento;
};

} // namespace

// Returns a single message, the first that applies in this order; a printer that is off hides the
// other conditions.
QString TPosStatus::Mensagem() const
{
    if (Desligada) return QStringLiteral("Impressora Desligada");
    if (TampaAberta) return QStringLiteral("Impressora com Tampa Aberta");
    if (SemPapel) return QStringLiteral("Impressora Sem Papel");
    if (Erro) return QStringLiteral("Impressora em Erro");
    return {};
}

QString NomeModelo(TPosPrinterModelo m)
{
    switch (m) {
    case ppTexto:
        return QStringLiteral("ppTexto");
    case ppEscPosEpson:
        return QStringLiteral("ppEscPosEpson");
    case ppEscBematech:
        return QStringLiteral("ppEscBematech");
    case ppEscDaruma:
        return QStringLiteral("ppEscDaruma");
    case ppEscVox:
        return QStringLiteral("ppEscVox");
    case ppEscDiebold:
        return QStringLiteral("ppEscDiebold");
    case ppEscEpsonP2:
        return QStringLiteral("ppEscEpsonP2");
    case ppEscPosStar:
        return QStringLiteral("ppEscPosStar");
    case ppEscZJiang:
        return QStringLiteral("ppEscZJiang");
    case ppEscGPrinter:
        return QStringLiteral("ppEscGPrinter");
    }
    return {};
}

TFiscPosPrinter::TFiscPosPrinter() : Dormir([](int ms) { QThread::msleep(ulong(ms)); }) {}

// The list is copied and emptied before the callbacks, so a client that calls Desligar from inside
// its callback does not change the list being walked.
TFiscPosPrinter::~TFiscPosPrinter()
{
    const auto clientes = m_clientes;
    m_clientes.clear();
    for (TPosPrinterCliente* c : clientes) c->PosPrinterLiberado(this);
}

// Null and repeated clients are ignored. The pointers are not owned: a client that dies first must
// call Desligar, or the destructor above would call a dead object.
void TFiscPosPrinter::Ligar(TPosPrinterCliente* cliente)
{
    if (cliente && !m_clientes.contains(cliente)) m_clientes.append(cliente);
}

void TFiscPosPrinter::Desligar(TPosPrinterCliente* cliente)
{
    m_clientes.removeAll(cliente);
}

// With 48 normal columns and a ratio of 0.75 this gives 64. The tiny addition keeps a quotient
// that rounding leaves just under a whole number from losing a column.
int TFiscPosPrinter::ColunasFonteCondensada() const
{
    return int(std::trunc(ColunasFonteNormal / PerfilPosPrinter(Modelo).RazaoCondensado + 1e-9));
}

int TFiscPosPrinter::ColunasFonteExpandida() const
{
    return int(std::trunc(ColunasFonteNormal / PerfilPosPrinter(Modelo).RazaoExpandido + 1e-9));
}

QStringList TFiscPosPrinter::TagsNaoSuportadas() const
{
    return PerfilPosPrinter(Modelo).TagsNaoSuportadas;
}

bool TFiscPosPrinter::Ativo() const
{
    return m_porta && m_porta->Aberta();
}

void TFiscPosPrinter::Ativar()
{
    if (Ativo()) return;
    auto porta = TPosPorta::Criar(Porta, Velocidade, TimeOut);
    porta->Abrir();
    // Stored only after Abrir succeeded, so a failed open leaves no half-open port behind.
    m_porta = std::move(porta);
}

void TFiscPosPrinter::Desativar()
{
    if (m_porta) m_porta->Fechar();
    m_porta.reset();
}

QByteArray TFiscPosPrinter::Codificar(const QString& texto, bool pulaLinha, bool decodificarTags,
                                      bool codificarPagina) const
{
    return codificar(texto, pulaLinha, decodificarTags, codificarPagina, CortaPapel);
}

// Builds a job without touching the port, in this order: code page selection, text, optional line
// feed, then the cut. The selection must come first, since it governs how the printer reads the
// converted text.
QByteArray TFiscPosPrinter::codificar(const QString& texto, bool pulaLinha, bool decodificarTags, bool codificarPagina,
                                      bool cortarNoFim) const
{
    Codificador c(*this, codificarPagina);
    if (!c.texto() && codificarPagina) {
        const int tabela = PosPaginaCodigo::NumeroTabelaEscPos(PaginaDeCodigo);
        if (tabela >= 0) c.saida += cmd({ESC, 't', tabela});
    }
    if (decodificarTags)
        PosTags::Decodificar(texto, c);
    else
        c.Texto(PosTags::Desescapar(texto));
    if (pulaLinha) c.Texto(QStringLiteral("\n"));
    c.finalizar(cortarNoFim);
    return c.saida;
}

// Makes sure that the port is open and reports through abriu whether this call opened it. With
// ControlePorta off, a closed port is an error instead.
void TFiscPosPrinter::exigirAtivo(bool& abriu)
{
    abriu = false;
    if (Ativo()) return;
    if (!ControlePorta) throw EFiscPosPrinterException(QStringLiteral("Não está Ativo"));
    Ativar();
    abriu = true;
}

void TFiscPosPrinter::enviar(const QByteArray& bytes, bool verificar)
{
    bool abriu = false;
    exigirAtivo(abriu);
    // Closes the port on leaving, also when the status check or the write raises, but only if this
    // call opened it; a port that the user opened stays open.
    struct Fecha
    {
        TFiscPosPrinter* p;
        bool abriu;
        ~Fecha()
        {
            if (abriu) p->Desativar();
        }
    } fecha{this, abriu};
    // The check comes before the first byte of the job, so a printer without paper does not
    // receive half a receipt.
    if (verificar && VerificarStatus) {
        const TPosStatus st = LerStatusImpressora();
        if (!st.ok()) throw EFiscPosPrinterException(st.Mensagem());
    }
    m_porta->Escrever(bytes);
}

// Prints the buffered lines followed by texto. The job is encoded once and repeated copias times
// in a single write; with zero or fewer copies it is encoded and recorded but not sent.
void TFiscPosPrinter::Imprimir(const QString& texto, bool pulaLinha, bool decodificarTags, bool codificarPagina,
                               int copias)
{
    // Empties Buffer on every way out, including exceptions, so a failed job's lines are not
    // printed again with the next one.
    struct Limpa
    {
        QStringList& b;
        ~Limpa() { b.clear(); }
    } limpa{Buffer};
    QString tudo = Buffer.join(QLatin1Char('\n'));
    if (!texto.isEmpty()) {
        if (!tudo.isEmpty()) tudo += QLatin1Char('\n');
        tudo += texto;
    }
    m_ultimoTexto = tudo;
    const QByteArray job = Codificar(tudo, pulaLinha, decodificarTags, codificarPagina);
    if (copias <= 0) return;
    QByteArray todas;
    for (int i = 0; i < copias; ++i) todas += job;
    enviar(todas, true);
}

// Sends one line at once, without a status check or a final cut, and leaves Buffer untouched.
void TFiscPosPrinter::ImprimirLinha(const QString& linha)
{
    enviar(codificar(linha, true, true, true, false), false);
}

void TFiscPosPrinter::ImprimirImagemArquivo(const QString& arquivo)
{
    QFile f(arquivo.trimmed());
    if (!f.open(QIODevice::ReadOnly))
        throw EFiscPosPrinterException(QStringLiteral("Arquivo de imagem não encontrado: %1").arg(arquivo));
    ImprimirImagemDados(f.readAll());
}

// Tries the BMP reader first and lets Qt decode whatever that refuses. A plain-text printer
// ignores the call, even for invalid data.
void TFiscPosPrinter::ImprimirImagemDados(const QByteArray& dados)
{
    if (PerfilPosPrinter(Modelo).Texto) return;
    std::optional<TPosRaster> r = PosImagem::LerBmp(dados);
    if (!r) {
        QImage img;
        if (!img.loadFromData(dados)) throw EFiscPosPrinterException(QStringLiteral("Imagem inválida"));
        // Wider images are shrunk in proportion, narrower ones keep their size: with 48 columns
        // the limit is 576 pixels.
        const int maximo = std::max(8, ColunasFonteNormal * 12);
        if (img.width() > maximo) img = img.scaledToWidth(maximo, Qt::SmoothTransformation);
        img = img.convertToFormat(QImage::Format_ARGB32);
        TPosRaster t;
        t.largura = img.width();
        t.altura = img.height();
        t.pontos.resize(qsizetype(t.largura) * t.altura);
        for (int y = 0; y < t.altura; ++y)
            for (int x = 0; x < t.largura; ++x) {
                const QRgb px = img.pixel(x, y);
                // A dot is printed where the pixel is mostly opaque and dark. Transparent areas
                // stay white even if their hidden colour is black.
                t.pontos[y * t.largura + x] = qAlpha(px) > 127 && qGray(px) < 128;
            }
        r = t;
    }
    enviar(r->EscPos(), false);
}

void TFiscPosPrinter::ImprimirLogo()
{
    ImprimirLinha(QStringLiteral("</logo>"));
}

void TFiscPosPrinter::CortarPapel(bool parcial)
{
    const TPosPerfil& p = PerfilPosPrinter(Modelo);
    if (p.Texto) return;
    enviar(parcial ? p.CorteParcial : p.CorteTotal, false);
    // The pause follows enviar, so a port that was opened for this cut is closed already. An empty
    // Dormir skips it.
    if (Dormir) Dormir(500);
}

void TFiscPosPrinter::AbrirGaveta(int gaveta)
{
    const TPosPerfil& p = PerfilPosPrinter(Modelo);
    if (p.Texto) return;
    enviar(gaveta == 2 ? p.Gaveta2 : p.Gaveta1, false);
}

// Asks the printer for its state with DLE EOT questions, one answer byte each. A closed port, one
// that cannot answer or a plain-text model gives the default status without sending anything.
TPosStatus TFiscPosPrinter::LerStatusImpressora()
{
    TPosStatus st;
    if (!Ativo() || !m_porta->LeStatus() || PerfilPosPrinter(Modelo).Texto) return st;
    // Answers do not say which question they belong to, so a leftover byte would be taken for the
    // first one.
    m_porta->DescartarEntrada();
    auto perguntar = [&](int n) {
        m_porta->Escrever(cmd({0x10, 0x04, n}));
        return m_porta->LerByte();
    };
    const auto impressora = perguntar(1);
    if (!impressora) {
        st.Desligada = true;
        return st;
    }
    const auto offline = perguntar(2);
    // The paper question is skipped once the previous one got no answer, which saves waiting
    // through another time-out.
    const auto papel = offline ? perguntar(4) : std::nullopt;
    if (!offline || !papel) {
        st.Desligada = true;
        return st;
    }
    st.TampaAberta = *offline & 0x04;
    // Either source is enough: the paper sensor's end bits, or the flag that printing stopped for
    // lack of paper.
    st.SemPapel = (*papel & 0x60) || (*offline & 0x20);
    // The offline bit of the first answer counts as an error only when neither the cover nor the
    // paper explains it.
    st.Erro = (*offline & 0x40) || ((*impressora & 0x08) && !st.TampaAberta && !st.SemPapel);
    return st;
}

// Each line takes its spacing plus 2, with 60 standing in for a spacing of 0: three lines give
// 186, or 96 with a spacing of 30.
int TFiscPosPrinter::CalcularAlturaTexto(int linhas) const
{
    return linhas * ((EspacoEntreLinhas == 0 ? 60 : EspacoEntreLinhas) + 2);
}

// Looks up the height by text length. The limits are exclusive: 19 characters give 248, 20 already
// give 280, and 600 or more raise.
int TFiscPosPrinter::CalcularAlturaQRCodeAlfaNumM(const QString& texto) const
{
    static const int limites[][2] = {{20, 248},  {38, 280},  {61, 312},  {90, 344},  {122, 376},
                                     {154, 408}, {178, 440}, {221, 472}, {262, 504}, {311, 536},
                                     {366, 568}, {419, 600}, {483, 632}, {528, 664}, {600, 696}};
    const qsizetype n = texto.size();
    for (const auto& l : limites)
        if (n < l[0]) return l[1];
    throw EFiscPosPrinterException(QStringLiteral("QRCode muito grande"));
}

// Returns tag text for the caller to place in a print job; nothing is sent here. The closing
// mp_configurar must stay last, because it sends the values stored by the tags before it. Note
// that altura comes before largura in the parameters.
QString TFiscPosPrinter::ConfigurarRegiaoModoPagina(int esquerda, int topo, int altura, int largura, int direcao) const
{
    auto tag = [](const char* nome, int v) { return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(nome)).arg(v); };
    return tag("mp_direcao", direcao) + tag("mp_esquerda", esquerda) + tag("mp_topo", topo) + tag("mp_altura", altura) +
           tag("mp_largura", largura) + tag("mp_espaco", EspacoEntreLinhas) + QStringLiteral("</mp_configurar>");
}

bool TFiscPosPrinter::ValidaLogoBmp(const QString& arquivo)
{
    return PosImagem::ValidaLogoBmp(arquivo);
}
